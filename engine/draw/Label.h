#pragma once
// Text drawn from glyph atlases: TrueType font and size, colour, outline, shadow, fixed
// dimensions with alignment, wrapping, UTF-8. Glyphs the font lacks come from the fallback font.
#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"

namespace engine {

class FontAtlas;

class Label : public Node {
 public:
  // fontFile is found through the file search (an absolute path is taken as it is); fontSize in
  // points.
  // A size of 0 draws nothing. Anchored at its centre. Autoreleased.
  static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                       const Size& dimensions = Size::ZERO, TextHAlign hAlign = TextHAlign::Left,
                       TextVAlign vAlign = TextVAlign::Top);
  // The system font: DejaVu Sans, published with the assets ("DejaVuSans.ttf").
  static Label* createWithSystemFont(const std::string& text, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlign hAlign = TextHAlign::Left,
                                     TextVAlign vAlign = TextVAlign::Top);
  Label();
  ~Label() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text; }
  // Room for texts of up to that many characters, so that one set later (a score shown at the
  // end of a run) lays out and draws with no new memory.
  void reserveText(size_t characters);

  // A new font file and size on an existing label; "" is the system font.
  void setFont(const std::string& fontFile, float fontSize);
  void setFontFile(const std::string& file) { setFont(file, fontSize); }
  void setFontSize(float size) { setFont(fontFile, size); }
  const std::string& getFontFile() const { return fontFile; }
  float getFontSize() const { return fontSize; }

  // The glyphs' colour, multiplied by the node colour and opacity.
  void setTextColor(const Color4B& c);
  const Color4B& getTextColor() const { return textColor; }

  // An outline of width points around every glyph (drawn under the glyphs).
  void enableOutline(const Color4B& color, float width);
  void disableOutline() { enableOutline(outlineColor, 0); }
  float getOutlineWidth() const { return outlineWidth; }
  const Color4B& getOutlineColor() const { return outlineColor; }

  // A copy of the text (with its outline) in a colour, offset in points; blur 0 only: a
  // larger blur is drawn sharp.
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                    int blur = 0);
  void disableShadow();
  bool isShadowEnabled() const { return shadow; }
  const Color4B& getShadowColor() const { return shadowColor; }
  const Size& getShadowOffset() const { return shadowOffset; }

  // A fixed box in points; zero width or height follows the text. A fixed width also wraps.
  void setDimensions(const Size& d);
  const Size& getDimensions() const { return dimensions; }
  // Lines longer than this (points) wrap at spaces, or anywhere in CJK text; 0: no limit.
  void setMaxLineWidth(float w);
  float getMaxLineWidth() const { return maxLineWidth; }
  void setHorizontalAlignment(TextHAlign a);
  TextHAlign getHorizontalAlignment() const { return hAlign; }
  void setVerticalAlignment(TextVAlign a);
  TextVAlign getVerticalAlignment() const { return vAlign; }
  void setAlignment(TextHAlign h, TextVAlign v);

  size_t getLineCount() const { return layout.lineCount(); }
  // Points.
  float getLineHeight() const { return layout.lineHeight; }
  // Width of each line in points, after wrapping.
  const std::vector<float>& getLineWidths() const { return layout.lineWidths; }

  void setBlendFunc(const BlendFunc& b) { blend = b; }
  const BlendFunc& getBlendFunc() const { return blend; }

  // The atlas in use (null for a size of 0 or a font that failed).
  FontAtlas* getFontAtlas() const { return atlas.get(); }

  void onEnter() override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  struct GlyphQuad {
    float l, b, r, t;      // node space, points
    float u0, v0, u1, v1;  // u 0..1 across the page; v in the page's rows
    int page;
    int layer;  // 0 shadow, 1 outline, 2 fill
  };
  void relayout();
  void buildQuads();

  std::string text;
  std::u32string codepoints;
  std::string fontFile;
  float fontSize = 0;
  float builtScale = 0;
  Color4B textColor = Color4B::WHITE;
  Color4B outlineColor = Color4B::BLACK;
  float outlineWidth = 0;
  bool shadow = false;
  Color4B shadowColor = Color4B(0, 0, 0, 128);
  Size shadowOffset = Size(2, -2);
  Size dimensions;
  float maxLineWidth = 0;
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
  RefPtr<FontAtlas> atlas;  // shared through the font cache
  TextLayoutResult layout;
  std::vector<GlyphQuad> quads;
  std::vector<Quad> worldQuads;  // reused every frame
  static constexpr size_t kKeptGlyphs = 16;
  static constexpr size_t kKeptLines = 2;
};

}  // namespace engine
