/*
 * Scrambles text in place by combining it with a repeating key. The Encryt and Decrpt calls all
 * end in XORM, which checks the range and does the work, so either name undoes the other given the
 * same key and the same begin.
 */
#include "Shared/EncrytionUtil.h"

#ifndef ARCADE_SCRAMBLE_KEY
#error "ARCADE_SCRAMBLE_KEY must be defined by the build (the scrambled store's key)"
#endif

// The size of the literal counts its closing zero byte, hence 12 for 11 characters.
static_assert(sizeof(ARCADE_SCRAMBLE_KEY) == 12, "the scrambler key is 11 characters long");

int EncrytionUtil::XORM(std::string& text, int begin, int end, const std::string& key) {
  // Empty text ends up here too, because its end is -1.
  if (begin < 0 || end < begin || static_cast<size_t>(end) >= text.size() || key.empty()) {
    return -1;
  }
  size_t j = 0;
  for (int i = begin; i <= end; ++i) {
    if (j >= key.size()) j = 0;
    char c = static_cast<char>(text[i] ^ key[j]);
    // A zero byte would end the stored text early: keep the key byte instead.
    text[i] = c == 0 ? key[j] : c;
    ++j;
  }
  return 0;
}

int EncrytionUtil::Encryt(std::string& text, const std::string& key) {
  return XORM(text, 0, static_cast<int>(text.size()) - 1, key);
}

int EncrytionUtil::Decrpt(std::string& text, const std::string& key) {
  return XORM(text, 0, static_cast<int>(text.size()) - 1, key);
}

int EncrytionUtil::Encryt(std::string& text, int begin, int end, const std::string& key) {
  return XORM(text, begin, end, key);
}

int EncrytionUtil::Decrpt(std::string& text, int begin, int end, const std::string& key) {
  return XORM(text, begin, end, key);
}

const std::string& EncrytionUtil::storeKey() {
  static const std::string key = ARCADE_SCRAMBLE_KEY;
  return key;
}
