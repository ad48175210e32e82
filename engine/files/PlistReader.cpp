/*
 * Turns plist bytes into a Value tree in two stages. The raw bytes are checked first, for size,
 * kind, nesting and usable keys, because libplist is only called on input that passed. The parsed
 * tree is then copied node by node into Values and freed, so the result holds nothing that belongs
 * to libplist. A refusal at any check logs its reason and gives a null Value.
 */
#include "engine/files/PlistReader.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/files/BinaryPlist.h"

namespace engine {

namespace {
const char* kTag = "files";

// Seconds between 1970-01-01 and 2001-01-01, the epoch of plist dates.
constexpr int64_t kPlistEpoch = 978307200;

// gmtime_r fills the local tm, so threads do not share a result. 978307200 + 86400 gives
// "2001-01-02T00:00:00Z", 20 characters, well inside the buffer.
std::string isoDate(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  tm utc;
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

// Copies a node and, through itself, its children. The root is depth 0; a node at depth 65 becomes
// a null Value in its container's slot.
Value fromPlist(plist_t node, int depth) {
  if (!node || depth > 64) return Value();
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      // Stored as 64 bits; negative integers come back in two's complement.
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // All 64 bits set comes out as -1.
      return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t len = 0;
      // The pointer belongs to the node, so the text is copied before read() frees the tree.
      const char* p = plist_get_string_ptr(node, &len);
      return Value(p ? std::string(p, static_cast<size_t>(len)) : std::string());
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      // Built from the length, so zero bytes inside the data are kept.
      const char* p = plist_get_data_ptr(node, &len);
      return Value(p ? std::string(p, static_cast<size_t>(len)) : std::string());
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // The sum is done in 64 bits, so no 32-bit second count can overflow it. Microseconds are
      // dropped.
      return Value(isoDate(kPlistEpoch + sec));
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      return Value(static_cast<int64_t>(u));
    }
    case PLIST_ARRAY: {
      ValueVector out;
      uint32_t n = plist_array_get_size(node);
      out.reserve(n);
      for (uint32_t i = 0; i < n; ++i)
        out.push_back(fromPlist(plist_array_get_item(node, i), depth + 1));
      return Value(std::move(out));
    }
    case PLIST_DICT: {
      ValueMap out;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t val = nullptr;
        // The key is an allocated copy to free on each pass, while val stays owned by the
        // dictionary. A null key marks the end.
        plist_dict_next_item(node, it, &key, &val);
        if (!key) break;
        out[key] = fromPlist(val, depth + 1);
        std::free(key);
      }
      std::free(it);
      return Value(std::move(out));
    }
    default:
      return Value();
  }
}
// The plist reader recurses once per level of nesting; far deeper than any real file, it would
// run out of stack. These look at the nesting before it does.
constexpr size_t kMaxPlistDepth = 512;

// Deepest element nesting of XML text.
size_t xmlDepth(const std::string& s) {
  // Counts open elements without parsing: "<plist><dict><key>a</key></dict></plist>" gives 3.
  size_t depth = 0, deepest = 0;
  for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
    size_t end;
    // Comments and CDATA may hold '<' as plain text, so they are skipped whole.
    if (s.compare(i, 4, "<!--") == 0) {
      end = s.find("-->", i + 4);
    } else if (s.compare(i, 9, "<![CDATA[") == 0) {
      end = s.find("]]>", i + 9);
    } else {
      end = s.find('>', i + 1);
      if (end == std::string::npos) break;
      char first = i + 1 < s.size() ? s[i + 1] : 0;
      if (first == '/') {
        // A stray closing tag must not wrap the unsigned count.
        if (depth > 0) --depth;
      } else if (first != '?' && first != '!' && s[end - 1] != '/') {
        deepest = std::max(deepest, ++depth);
      }
    }
    if (end == std::string::npos) break;
    i = end;
  }
  return deepest;
}
}  // namespace

Value PlistReader::read(const std::string& bytes, const std::string& source) {
  if (bytes.empty()) {
    ELOG_ERROR(kTag, "plist %s: empty", source.c_str());
    return Value();
  }
  // libplist takes a 32-bit length; the casts below would cut a larger one.
  if (bytes.size() > UINT32_MAX) {
    ELOG_ERROR(kTag, "plist %s: too large", source.c_str());
    return Value();
  }
  bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
  plist_t root = nullptr;
  // Exactly 512 levels still pass.
  if ((binary ? BinaryPlist::depth(bytes, kMaxPlistDepth) : xmlDepth(bytes)) > kMaxPlistDepth) {
    ELOG_ERROR(kTag, "plist %s: nested deeper than %zu levels (or in a loop)", source.c_str(),
               kMaxPlistDepth);
    return Value();
  }
  // fromPlist gets keys as C strings, so a key would end at its first NUL and two keys could
  // become one.
  if (binary && !BinaryPlist::keysUsable(bytes)) {
    ELOG_ERROR(kTag, "plist %s: a dictionary key holds a NUL character", source.c_str());
    return Value();
  }
  if (binary) {
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  } else {
    if (bytes.find("<plist") == std::string::npos) {
      ELOG_ERROR(kTag, "plist %s: neither a binary plist nor an XML plist", source.c_str());
      return Value();
    }
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  }
  // A root still null is how a failed parse shows.
  if (!root) {
    ELOG_ERROR(kTag, "plist %s: %s", source.c_str(),
               binary ? "broken binary plist (truncated or bad offsets)"
                      : "malformed XML plist (bad or unclosed element)");
    return Value();
  }
  Value v = fromPlist(root, 0);
  plist_free(root);
  return v;
}

}  // namespace engine
