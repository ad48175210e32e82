/*
 * Reduces a printf format to a short signature of the arguments it reads, so that two formats can
 * be compared as plain strings. Both checks go through signature, and takes refuses a format with
 * a '?' in it even when the signatures match.
 */
#include "Shared/PrintfFormat.h"

#include <cstring>

namespace {

// strchr also finds the terminating zero, so a zero byte is ruled out first.
bool in(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The argument kind a conversion character reads; 0 for none we accept.
char kindOf(char c) {
  if (in(c, "di")) return 'd';
  if (in(c, "uoxX")) return 'u';
  if (in(c, "fFeEgGaA")) return 'f';
  if (in(c, "csp")) return c;
  return 0;
}

}  // namespace

std::string PrintfFormat::signature(const std::string& fmt) {
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    size_t j = i + 1;
    if (j < fmt.size() && fmt[j] == '%') {
      i = j;
      continue;
    }
    std::string token;
    bool positional = false;
    while (j < fmt.size() && in(fmt[j], "-+ #0'")) ++j;
    while (j < fmt.size() && in(fmt[j], "0123456789*.$")) {
      if (fmt[j] == '*') token += '*';
      if (fmt[j] == '$') positional = true;
      ++j;
    }
    while (j < fmt.size() && in(fmt[j], "hlLqjzt")) token += fmt[j++];
    const char kind = j < fmt.size() ? kindOf(fmt[j]) : 0;
    out += positional || kind == 0 ? std::string("?") : token + kind;
    // The scan goes on after the conversion: "%*d of %lu" gives "*d", then "lu".
    i = j;
  }
  return out;
}

bool PrintfFormat::takes(const std::string& fmt, const std::string& wanted) {
  const std::string got = signature(fmt);
  return got == wanted && got.find('?') == std::string::npos;
}

bool PrintfFormat::sameArguments(const std::string& key, const std::string& translation) {
  return takes(translation, signature(key));
}
