#pragma once
// The scrambler of stored counters: a cyclic exclusive-or with a key string. Scrambling and
// unscrambling are the same operation; a byte that would become 0 is stored as the key byte
// instead, so any text without zero bytes survives a round trip. The class and call names keep
// the games' spelling (docs/engine.md, "Names kept as they are spelt").
#include <string>

class EncrytionUtil {
 public:
  // Scrambles text[begin..end] (end included) in place, the key starting at its first byte.
  // Returns 0, or -1 with the text unchanged for a bad range or an empty key.
  static int XORM(std::string& text, int begin, int end, const std::string& key);
  // The whole text.
  static int Encryt(std::string& text, const std::string& key);
  static int Decrpt(std::string& text, const std::string& key);
  static int Encryt(std::string& text, int begin, int end, const std::string& key);
  static int Decrpt(std::string& text, int begin, int end, const std::string& key);

  // The library's fixed key (a build setting, ARCADE_SCRAMBLE_KEY). Never changes once data is
  // stored: every counter would read as 0.
  static const std::string& storeKey();
};
