/*
 * Decodes in one pass: the lead byte gives the count of continuation bytes and the top bits, and
 * each continuation byte adds six bits. The returning form runs the one that fills a caller's
 * string.
 */
#include "engine/text/Utf8.h"

namespace engine {

std::u32string decodeUtf8(const std::string& text, bool* malformed) {
  std::u32string out;
  decodeUtf8(text, out, malformed);
  return out;
}

void decodeUtf8(const std::string& text, std::u32string& out, bool* malformed) {
  out.clear();
  // A code point takes at least one byte, so this room is enough.
  out.reserve(text.size());
  bool bad = false;
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t cp;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      bad = true;
      ++i;
      continue;
    }
    bool ok = true;
    size_t j = i + 1;
    for (int k = 0; ok && k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // E4 B8 AD goes 0x4, 0x138, 0x4E2D.
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Smallest value for each count of extra bytes: C0 80 decodes to 0, under 0x80, and is refused
    // as overlong.
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      bad = true;
      // E4 41 gives U+FFFD, then "A".
      ++i;  // resynchronise on the next byte
      continue;
    }
    out.push_back(cp);
    i = j;
  }
  if (malformed) *malformed = bad;
}

}  // namespace engine
