#pragma once
// UTF-8 decoding for text layout.
#include <string>

namespace engine {

// Decodes UTF-8; malformed sequences become U+FFFD each, so a bad byte never hides the rest.
std::u32string decodeUtf8(const std::string& text, bool* malformed = nullptr);
// The same into out, which keeps its storage: decoding a text no longer than the last costs no
// heap.
void decodeUtf8(const std::string& text, std::u32string& out, bool* malformed = nullptr);

}  // namespace engine
