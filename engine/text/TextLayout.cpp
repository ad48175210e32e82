#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Ideographs, kana and hangul break anywhere.
bool breaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}
// The line-start rule of CJK text: closing brackets and punctuation never start a line, and
// opening brackets never end one.
bool noLineStart(char32_t c) {
  static const std::u32string chars =
      U")]},.:;!?%\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF09\uFF3D\uFF5D"
      U"\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301F\uFF60\uFF05"
      U"\u30FC\u30FB\u2026\u2025\u2010\u2013\u2014\u201D\u2019\u3005\u309D\u309E"
      U"\u30FD\u30FE\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"
      U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
  return chars.find(c) != std::u32string::npos;
}
bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
bool noLineEnd(char32_t c) {
  static const std::u32string chars =
      U"([{\uFF08\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D"
      U"\uFF5F\u201C\u2018";
  return chars.find(c) != std::u32string::npos;
}
}  // namespace

void TextLayout::layout(FontAtlas& atlas, const std::u32string& text, const TextLayoutOptions& opt,
                        TextLayoutResult& out) {
  out.glyphs.clear();
  out.lineWidths.clear();
  const float scale = opt.scale > 0 ? opt.scale : 1;
  const float maxW = opt.maxLineWidth > 0 ? opt.maxLineWidth * scale : 0;
  out.lineHeight = atlas.getLineHeight() / scale;
  out.ascender = atlas.getAscender() / scale;

  // Kept from call to call (layout runs on the frame's thread), so laying out costs no heap.
  struct Line {
    size_t begin, end;
    float width;
  };
  static auto* kept = new std::vector<Line>();
  std::vector<Line>& lines = *kept;
  lines.clear();
  auto advanceOf = [&](size_t k, size_t lineBegin) {
    const GlyphInfo& g = atlas.glyph(text[k]);
    float a = g.advance;
    if (k > lineBegin) a += atlas.kerning(atlas.glyph(text[k - 1]), g);
    return a;
  };
  auto finish = [&](size_t b, size_t e) {
    size_t visibleEnd = e;
    while (visibleEnd > b && isSpace(text[visibleEnd - 1])) --visibleEnd;
    float w = 0;
    for (size_t k = b; k < visibleEnd; ++k) w += advanceOf(k, b);
    lines.push_back({b, e, w});
  };

  size_t n = text.size();
  size_t paraBegin = 0;
  while (paraBegin <= n && n > 0) {
    size_t paraEnd = paraBegin;
    while (paraEnd < n && text[paraEnd] != '\n') ++paraEnd;
    size_t start = paraBegin;
    size_t lastBreak = 0;  // 0: none yet on this line
    float pen = 0;
    // A line may start at p when the rule allows it there; a number keeps to the character
    // after it ("1本", "1根").
    auto canStartAt = [&](size_t p) {
      return p >= paraEnd || (!noLineStart(text[p]) && !noLineEnd(text[p - 1]) &&
                              !(isDigit(text[p - 1]) && breaksAnywhere(text[p])));
    };
    for (size_t k = start; k < paraEnd; ++k) {
      char32_t c = text[k];
      if (breaksAnywhere(c) && k > start && canStartAt(k)) lastBreak = k;
      float adv = advanceOf(k, start);
      if (maxW > 0 && !isSpace(c) && k > start && pen + adv > maxW + 0.01f) {
        size_t cut = lastBreak > start ? lastBreak : k;
        // No allowed break on the line: the last characters go down with the one that may
        // not start a line, unless that would empty the line.
        while (cut > start + 1 && !canStartAt(cut)) --cut;
        finish(start, cut);
        start = cut;
        while (start < paraEnd && isSpace(text[start])) ++start;
        lastBreak = 0;
        pen = 0;
        k = start;
        if (k >= paraEnd) break;
        // measure again from the new line start
        c = text[k];
        adv = advanceOf(k, start);
      }
      pen += adv;
      if ((isSpace(c) || breaksAnywhere(c)) && canStartAt(k + 1)) lastBreak = k + 1;
    }
    finish(start, paraEnd);
    if (paraEnd >= n) break;
    paraBegin = paraEnd + 1;
    if (paraBegin == n) {  // a final line break opens an empty line
      lines.push_back({n, n, 0});
      break;
    }
  }

  float textW = 0;
  for (const Line& l : lines) textW = std::max(textW, l.width / scale);
  float textH = lines.size() * out.lineHeight;
  bool fixedW = opt.dimensions.width > 0, fixedH = opt.dimensions.height > 0;
  float padX = fixedW ? 0 : opt.padding, padY = fixedH ? 0 : opt.padding;
  out.size.width = fixedW ? opt.dimensions.width : (lines.empty() ? 0 : textW + 2 * padX);
  out.size.height = fixedH ? opt.dimensions.height : (lines.empty() ? 0 : textH + 2 * padY);

  float top;
  switch (opt.vAlign) {
    case TextVAlign::Top:
      top = out.size.height - padY;
      break;
    case TextVAlign::Center:
      top = (out.size.height + textH) * 0.5f;
      break;
    default:
      top = textH + padY;
      break;
  }
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float lw = l.width / scale;
    out.lineWidths.push_back(lw);
    float x;
    switch (opt.hAlign) {
      case TextHAlign::Left:
        x = padX;
        break;
      case TextHAlign::Center:
        x = (out.size.width - lw) * 0.5f;
        break;
      default:
        x = out.size.width - padX - lw;
        break;
    }
    float baseline = top - li * out.lineHeight - out.ascender;
    float pen = x * scale;
    for (size_t k = l.begin; k < l.end; ++k) {
      const GlyphInfo& g = atlas.glyph(text[k]);
      if (k > l.begin) pen += atlas.kerning(atlas.glyph(text[k - 1]), g);
      if (g.page >= 0) {
        PlacedGlyph p;
        p.cp = text[k];
        p.fill = g;
        p.x = pen / scale;
        p.y = baseline;
        p.line = static_cast<int>(li);
        out.glyphs.push_back(p);
      }
      pen += g.advance;
    }
  }
}

}  // namespace engine
