/*
 * Walks a binary plist in place to measure its nesting and to look for NULs in dictionary keys,
 * without building values. open reads the trailer, header finds an object through the offset
 * table, and ref reads the object numbers a container holds. These go through be, which checks the
 * range first, so open must succeed before the others are used.
 */
#include "engine/files/BinaryPlist.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

bool BinaryPlist::open(const std::string& s) {
  b = reinterpret_cast<const unsigned char*>(s.data());
  n = s.size();
  // Eight header bytes and the 32-byte trailer; a shorter file would make n - 32 wrap.
  if (n < 8 + 32) return false;
  const unsigned char* t = b + n - 32;
  offSize = t[6];
  refSize = t[7];
  if (!be(n - 24, 8, count) || !be(n - 16, 8, top) || !be(n - 8, 8, table)) return false;
  // count <= n bounds the arrays depth sizes by it. Dividing avoids an overflowing product: with n
  // 100, table 60 and offSize 2, at most 20 entries pass.
  return count != 0 && count <= n && top < count && table < n && offSize != 0 && refSize != 0 &&
         (n - table) / offSize >= count;
}

bool BinaryPlist::be(uint64_t at, size_t len, uint64_t& out) const {
  // at > n is tested first so that n - at cannot wrap.
  if (len == 0 || len > 8 || at > n || n - at < len) return false;
  out = 0;
  for (size_t k = 0; k < len; ++k) out = (out << 8) | b[at + k];
  return true;
}

bool BinaryPlist::header(uint64_t obj, unsigned& kind, uint64_t& items, uint64_t& start) const {
  uint64_t at = 0;
  if (!be(table + obj * offSize, offSize, at) || at >= n) return false;
  kind = b[at] >> 4;
  items = b[at] & 0x0F;
  start = at + 1;
  // A low nibble of 15 means the count follows as an integer object. For bytes 5F 10 14, len is 1,
  // items is 20 and the payload starts at at + 3.
  if (items == 0x0F) {
    if (start >= n || (b[start] >> 4) != 0x1) return false;
    size_t len = size_t(1) << (b[start] & 0x0F);
    if (!be(start + 1, len, items)) return false;
    start += 1 + len;
  }
  return true;
}

bool BinaryPlist::ref(uint64_t start, uint64_t i, uint64_t& out) const {
  return be(start + i * refSize, refSize, out) && out < count;
}

size_t BinaryPlist::depth(const std::string& s, size_t limit) {
  BinaryPlist pl;
  if (!pl.open(s)) return 0;
  const uint64_t objects = pl.count, root = pl.top;
  // The objects an object holds (empty for scalars); false when malformed.
  auto children = [&](uint64_t obj, std::vector<uint64_t>& out) {
    out.clear();
    unsigned kind = 0;
    uint64_t items = 0, start = 0;
    if (!pl.header(obj, kind, items, start)) return false;
    if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
    if (kind == 0xD) items *= 2;
    // A reference takes at least one byte, so more items than file bytes cannot fit; this stops a
    // huge count before the loop.
    if (items > pl.n) return false;
    for (uint64_t k = 0; k < items; ++k) {
      uint64_t r = 0;
      if (!pl.ref(start, k, r)) return false;
      out.push_back(r);
    }
    return true;
  };
  // Depth first without recursion, each object once: depth[o] is 0 while unknown.
  std::vector<size_t> depthOf(static_cast<size_t>(objects), 0);
  std::vector<char> onPath(static_cast<size_t>(objects), 0);
  struct Frame {
    uint64_t obj;
    std::vector<uint64_t> kids;
    size_t next;
  };
  std::vector<Frame> stack;
  stack.push_back({root, {}, 0});
  if (!children(root, stack.back().kids)) return 0;
  onPath[root] = 1;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.kids.size()) {
      uint64_t k = f.kids[f.next++];
      // An object met again while still on the path is a cycle.
      if (onPath[k] || stack.size() > limit) return limit + 1;
      // A shared object is measured once; walking it again for each holder could grow
      // exponentially.
      if (depthOf[k]) continue;
      Frame child{k, {}, 0};
      if (!children(k, child.kids)) return 0;
      onPath[k] = 1;
      // This may move the stack's storage, so f is not used afterwards and the loop fetches it
      // anew.
      stack.push_back(std::move(child));
      continue;
    }
    // A scalar or empty container counts 1, so an array holding one string gives 2.
    size_t d = 1;
    for (uint64_t k : f.kids) d = std::max(d, depthOf[k] + 1);
    depthOf[f.obj] = d;
    onPath[f.obj] = 0;
    stack.pop_back();
  }
  return depthOf[root];
}

bool BinaryPlist::keysUsable(const std::string& s) {
  BinaryPlist pl;
  if (!pl.open(s)) return true;
  const unsigned char* bytes = pl.b;
  const size_t size = pl.n;
  for (uint64_t obj = 0; obj < pl.count; ++obj) {
    unsigned kind = 0;
    uint64_t items = 0, start = 0;
    if (!pl.header(obj, kind, items, start) || kind != 0xD) continue;
    if (items > size / pl.refSize) continue;
    // Key references come before the value references, so the first items references are the keys.
    for (uint64_t k = 0; k < items; ++k) {
      uint64_t r = 0, chars = 0, at = 0;
      unsigned keyKind = 0;
      if (!pl.ref(start, k, r)) break;
      if (!pl.header(r, keyKind, chars, at)) continue;
      if (keyKind == 0x5) {
        // Clamping at to size keeps the subtraction from wrapping.
        if (chars > size - std::min<uint64_t>(at, size)) continue;
        if (std::memchr(bytes + at, 0, static_cast<size_t>(chars))) return false;
      } else if (keyKind == 0x6) {
        // UTF-16 characters take two bytes each, hence the halved room.
        if (chars > (size - std::min<uint64_t>(at, size)) / 2) continue;
        for (uint64_t c = 0; c < chars; ++c)
          if (bytes[at + 2 * c] == 0 && bytes[at + 2 * c + 1] == 0) return false;
      }
    }
  }
  return true;
}

}  // namespace engine
