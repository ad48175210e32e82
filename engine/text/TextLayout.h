#pragma once
// Line breaking, wrapping and alignment of a text in one font atlas.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/text/FontAtlas.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextLayoutOptions {
  float scale = 1;         // atlas pixels per point
  float maxLineWidth = 0;  // points; lines wrap past it; 0: only explicit line breaks
  Size dimensions;         // points; a zero width or height follows the text
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  float padding = 0;  // points kept around text whose box follows the text (outline room)
};

struct PlacedGlyph {
  char32_t cp = 0;
  GlyphInfo fill;
  float x = 0, y = 0;  // pen on the baseline, points, origin bottom-left of the box
  int line = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> lineWidths;  // points, trailing spaces left out
  Size size;                      // the box, points
  float lineHeight = 0;           // points
  float ascender = 0;             // points
  size_t lineCount() const { return lineWidths.size(); }
};

class TextLayout {
 public:
  // Lays out text; out is reused so steady relayouts do not allocate.
  static void layout(FontAtlas& atlas, const std::u32string& text, const TextLayoutOptions& opt,
                     TextLayoutResult& out);
};

}  // namespace engine
