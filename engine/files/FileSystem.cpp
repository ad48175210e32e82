#include "engine/files/FileSystem.h"

#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FolderSource.h"

namespace engine {

namespace {
const char* kTag = "files";

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

const FolderSource& disk() {
  static FolderSource* d = new FolderSource();
  return *d;
}

std::string currentDir() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) return withSlash(buf);
  return "./";
}

// mkdir -p; true when the folder is there afterwards.
bool makeDirs(const std::string& dir) {
  std::string path;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Seconds between 1970-01-01 and 2001-01-01, the epoch of plist dates.
constexpr int64_t kPlistEpoch = 978307200;

std::string isoDate(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  tm utc;
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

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
      const char* p = plist_get_string_ptr(node, &len);
      return Value(p ? std::string(p, static_cast<size_t>(len)) : std::string());
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      return Value(p ? std::string(p, static_cast<size_t>(len)) : std::string());
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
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
  size_t depth = 0, deepest = 0;
  for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
    size_t end;
    if (s.compare(i, 4, "<!--") == 0) {
      end = s.find("-->", i + 4);
    } else if (s.compare(i, 9, "<![CDATA[") == 0) {
      end = s.find("]]>", i + 9);
    } else {
      end = s.find('>', i + 1);
      if (end == std::string::npos) break;
      char first = i + 1 < s.size() ? s[i + 1] : 0;
      if (first == '/') {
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

// The parts of a binary plist the checks below walk: its trailer and its object headers, every
// read bounds-checked. open() is false for a file too short or with a trailer that does not fit.
struct BinaryPlist {
  const unsigned char* b = nullptr;
  size_t n = 0;
  size_t offSize = 0, refSize = 0;
  uint64_t count = 0, top = 0, table = 0;

  bool open(const std::string& s) {
    b = reinterpret_cast<const unsigned char*>(s.data());
    n = s.size();
    if (n < 8 + 32) return false;
    const unsigned char* t = b + n - 32;
    offSize = t[6];
    refSize = t[7];
    if (!be(n - 24, 8, count) || !be(n - 16, 8, top) || !be(n - 8, 8, table)) return false;
    return count != 0 && count <= n && top < count && table < n && offSize != 0 && refSize != 0 &&
           (n - table) / offSize >= count;
  }
  // A big-endian number of len bytes at at.
  bool be(uint64_t at, size_t len, uint64_t& out) const {
    if (len == 0 || len > 8 || at > n || n - at < len) return false;
    out = 0;
    for (size_t k = 0; k < len; ++k) out = (out << 8) | b[at + k];
    return true;
  }
  // Where an object's payload starts, its kind and how many items (or characters) it has.
  bool header(uint64_t obj, unsigned& kind, uint64_t& items, uint64_t& start) const {
    uint64_t at = 0;
    if (!be(table + obj * offSize, offSize, at) || at >= n) return false;
    kind = b[at] >> 4;
    items = b[at] & 0x0F;
    start = at + 1;
    if (items == 0x0F) {
      if (start >= n || (b[start] >> 4) != 0x1) return false;
      size_t len = size_t(1) << (b[start] & 0x0F);
      if (!be(start + 1, len, items)) return false;
      start += 1 + len;
    }
    return true;
  }
  // The i-th object reference of a payload starting at start.
  bool ref(uint64_t start, uint64_t i, uint64_t& out) const {
    return be(start + i * refSize, refSize, out) && out < count;
  }
};

// Deepest container nesting of a binary plist; kMaxPlistDepth + 1 for a cycle. Anything
// malformed gives 0: the reader itself says what is wrong with it.
size_t binaryDepth(const std::string& s) {
  BinaryPlist pl;
  if (!pl.open(s)) return 0;
  const uint64_t count = pl.count, top = pl.top;
  // The objects an object holds (empty for scalars); false when malformed.
  auto children = [&](uint64_t obj, std::vector<uint64_t>& out) {
    out.clear();
    unsigned kind = 0;
    uint64_t items = 0, start = 0;
    if (!pl.header(obj, kind, items, start)) return false;
    if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
    if (kind == 0xD) items *= 2;
    if (items > pl.n) return false;
    for (uint64_t k = 0; k < items; ++k) {
      uint64_t r = 0;
      if (!pl.ref(start, k, r)) return false;
      out.push_back(r);
    }
    return true;
  };
  // Depth first without recursion, each object once: depth[o] is 0 while unknown.
  std::vector<size_t> depthOf(static_cast<size_t>(count), 0);
  std::vector<char> open(static_cast<size_t>(count), 0);
  struct Frame {
    uint64_t obj;
    std::vector<uint64_t> kids;
    size_t next;
  };
  std::vector<Frame> stack;
  stack.push_back({top, {}, 0});
  if (!children(top, stack.back().kids)) return 0;
  open[top] = 1;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.kids.size()) {
      uint64_t k = f.kids[f.next++];
      if (open[k] || stack.size() > kMaxPlistDepth) return kMaxPlistDepth + 1;
      if (depthOf[k]) continue;
      Frame child{k, {}, 0};
      if (!children(k, child.kids)) return 0;
      open[k] = 1;
      stack.push_back(std::move(child));
      continue;
    }
    size_t d = 1;
    for (uint64_t k : f.kids) d = std::max(d, depthOf[k] + 1);
    depthOf[f.obj] = d;
    open[f.obj] = 0;
    stack.pop_back();
  }
  return depthOf[top];
}

// The plist library takes a dictionary key to be a C string and aborts on one that holds a
// NUL (a U+0000 in a UTF-16 key, a zero byte in an ASCII one). True when every key of every
// dictionary in a binary plist is free of them; anything else malformed is left to the reader.
bool binaryKeysUsable(const std::string& s) {
  BinaryPlist pl;
  if (!pl.open(s)) return true;
  const unsigned char* b = pl.b;
  const size_t n = pl.n;
  for (uint64_t obj = 0; obj < pl.count; ++obj) {
    unsigned kind = 0;
    uint64_t items = 0, start = 0;
    if (!pl.header(obj, kind, items, start) || kind != 0xD) continue;
    if (items > n / pl.refSize) continue;
    for (uint64_t k = 0; k < items; ++k) {
      uint64_t r = 0, chars = 0, at = 0;
      unsigned keyKind = 0;
      if (!pl.ref(start, k, r)) break;
      if (!pl.header(r, keyKind, chars, at)) continue;
      if (keyKind == 0x5) {
        if (chars > n - std::min<uint64_t>(at, n)) continue;
        if (std::memchr(b + at, 0, static_cast<size_t>(chars))) return false;
      } else if (keyKind == 0x6) {
        if (chars > (n - std::min<uint64_t>(at, n)) / 2) continue;
        for (uint64_t c = 0; c < chars; ++c)
          if (b[at + 2 * c] == 0 && b[at + 2 * c + 1] == 0) return false;
      }
    }
  }
  return true;
}
}  // namespace

FileSystem& FileSystem::instance() {
  static FileSystem fs;
  return fs;
}

void FileSystem::addSearchPath(const std::string& path) {
  std::lock_guard<std::mutex> g(lock);
  std::string p = withSlash(path);
  for (auto& s : searchPaths)
    if (s == p) return;
  searchPaths.push_back(p);
}

void FileSystem::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> g(lock);
  searchPaths.clear();
  for (auto& path : paths) {
    std::string p = withSlash(path);
    bool known = false;
    for (auto& s : searchPaths) known = known || s == p;
    if (!known) searchPaths.push_back(p);
  }
}

std::vector<std::string> FileSystem::getSearchPaths() const {
  std::lock_guard<std::mutex> g(lock);
  return searchPaths;
}

void FileSystem::setResolutionOrder(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> g(lock);
  resolutionOrder.clear();
  for (auto& f : folders)
    if (!f.empty()) resolutionOrder.push_back(withSlash(f));
}

std::vector<std::string> FileSystem::getResolutionOrder() const {
  std::lock_guard<std::mutex> g(lock);
  return resolutionOrder;
}

void FileSystem::setRootDir(const std::string& dir) {
  std::lock_guard<std::mutex> g(lock);
  root = withSlash(dir);
}

std::string FileSystem::getRootDir() const {
  std::lock_guard<std::mutex> g(lock);
  return root;
}

std::string FileSystem::resolveDir(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return root + path;
}

std::string FileSystem::fullPathFor(const std::string& name) const {
  if (name.empty()) return "";
  if (name[0] == '/') return name;
  std::lock_guard<std::mutex> g(lock);
  // With no search path at all, names are taken from the root folder.
  std::vector<std::string> paths = searchPaths;
  if (paths.empty()) paths.push_back("");
  for (auto& sp : paths) {
    std::string dir = resolveDir(sp);
    for (auto& res : resolutionOrder) {
      std::string candidate = dir + res + name;
      if (sourceFor(candidate).isFile(candidate)) return candidate;
    }
    std::string candidate = dir + name;
    if (sourceFor(candidate).isFile(candidate)) return candidate;
  }
  return "";
}

bool FileSystem::exists(const std::string& name) const {
  std::string path = fullPathFor(name);
  return !path.empty() && isFile(path);
}

const FileSource& FileSystem::sourceFor(const std::string& path) const {
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if ((*it)->owns(path)) return **it;
  return disk();
}

void FileSystem::mount(std::shared_ptr<FileSource> source) {
  if (!source) return;
  std::lock_guard<std::mutex> g(lock);
  sources.push_back(std::move(source));
}

void FileSystem::unmountAll() {
  std::lock_guard<std::mutex> g(lock);
  sources.clear();
}

bool FileSystem::isFile(const std::string& path) const {
  std::lock_guard<std::mutex> g(lock);
  return sourceFor(path).isFile(path);
}

bool FileSystem::readFile(const std::string& path, std::string& out) const {
  std::lock_guard<std::mutex> g(lock);
  const FileSource& src = sourceFor(path);
  if (!src.isFile(path)) {
    out.clear();
    return false;
  }
  return src.read(path, out);
}

bool FileSystem::readBytes(const std::string& name, std::string& out) const {
  out.clear();
  std::string path = fullPathFor(name);
  if (path.empty()) {
    ELOG_WARN(kTag, "file not found: %s", name.c_str());
    return false;
  }
  std::lock_guard<std::mutex> g(lock);
  const FileSource& src = sourceFor(path);
  if (!src.read(path, out)) {
    ELOG_WARN(kTag, "cannot read %s", path.c_str());
    return false;
  }
  return true;
}

std::string FileSystem::readText(const std::string& name) const {
  std::string out;
  readBytes(name, out);
  return out;
}

std::string FileSystem::writableDir() const {
  std::lock_guard<std::mutex> g(lock);
  return writable.empty() ? currentDir() : writable;
}

void FileSystem::setWritableDir(const std::string& dir) {
  std::string d = withSlash(dir);
  if (!d.empty() && !makeDirs(d))
    ELOG_ERROR(kTag, "cannot create the writable folder %s", d.c_str());
  std::lock_guard<std::mutex> g(lock);
  writable = d;
}

Value FileSystem::readPlist(const std::string& name) const {
  std::string bytes;
  std::string path = fullPathFor(name);
  if (path.empty()) {
    ELOG_ERROR(kTag, "plist %s: file not found", name.c_str());
    return Value();
  }
  if (!readBytes(name, bytes)) {
    ELOG_ERROR(kTag, "plist %s: cannot read the file", path.c_str());
    return Value();
  }
  return readPlistData(bytes, path);
}

Value FileSystem::readPlistData(const std::string& bytes, const std::string& source) {
  if (bytes.empty()) {
    ELOG_ERROR(kTag, "plist %s: empty", source.c_str());
    return Value();
  }
  if (bytes.size() > UINT32_MAX) {
    ELOG_ERROR(kTag, "plist %s: too large", source.c_str());
    return Value();
  }
  bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
  plist_t root = nullptr;
  if ((binary ? binaryDepth(bytes) : xmlDepth(bytes)) > kMaxPlistDepth) {
    ELOG_ERROR(kTag, "plist %s: nested deeper than %zu levels (or in a loop)", source.c_str(),
               kMaxPlistDepth);
    return Value();
  }
  if (binary && !binaryKeysUsable(bytes)) {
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

Vec2 FileSystem::pointFromString(const std::string& text) {
  float x = 0, y = 0;
  char close = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), " { %f , %f %c %n", &x, &y, &close, &used) >= 3 && close == '}' &&
      text.find_first_not_of(" \t\r\n", static_cast<size_t>(used)) == std::string::npos) {
    return Vec2(x, y);
  }
  ELOG_WARN(kTag, "not a point: \"%s\"", text.c_str());
  return Vec2::ZERO;
}

void FileSystem::reset() {
  std::lock_guard<std::mutex> g(lock);
  root.clear();
  searchPaths.clear();
  resolutionOrder.clear();
  sources.clear();
}

}  // namespace engine
