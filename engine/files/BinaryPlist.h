#pragma once
// The parts of a binary plist the plist reader's checks walk: its trailer and its object
// headers, every read bounds-checked.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct BinaryPlist {
  // Deepest container nesting of a binary plist; limit + 1 for a cycle or a nesting past the
  // limit. Anything malformed gives 0: the reader itself says what is wrong with it.
  static size_t depth(const std::string& s, size_t limit);
  // The plist library takes a dictionary key to be a C string and aborts on one that holds a
  // NUL (a U+0000 in a UTF-16 key, a zero byte in an ASCII one). True when every key of every
  // dictionary is free of them; anything else malformed is left to the reader.
  static bool keysUsable(const std::string& s);

  const unsigned char* b = nullptr;
  size_t n = 0;
  size_t offSize = 0, refSize = 0;
  uint64_t count = 0, top = 0, table = 0;

  // The trailer of s (kept by pointer: s must outlive this); false for a file too short or
  // with a trailer that does not fit.
  bool open(const std::string& s);
  // A big-endian number of len bytes at at.
  bool be(uint64_t at, size_t len, uint64_t& out) const;
  // Where an object's payload starts, its kind and how many items (or characters) it has.
  bool header(uint64_t obj, unsigned& kind, uint64_t& items, uint64_t& start) const;
  // The i-th object reference of a payload starting at start.
  bool ref(uint64_t start, uint64_t i, uint64_t& out) const;
};

}  // namespace engine
