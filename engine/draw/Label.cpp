#include "engine/draw/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
// Pixels per point, as for images: the host sets it with the stage's.
float contentScale() {
  float s = TextureCache::instance().getContentScale();
  return s > 0 ? s : 1.0f;
}

Color4B premultiplied(const Color4B& c, const Color3B& tint, uint8_t opacity) {
  unsigned a = c.a * opacity / 255u;
  return Color4B(static_cast<uint8_t>(c.r * tint.r / 255u * a / 255u),
                 static_cast<uint8_t>(c.g * tint.g / 255u * a / 255u),
                 static_cast<uint8_t>(c.b * tint.b / 255u * a / 255u), static_cast<uint8_t>(a));
}
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
  Label* l = new Label();
  l->text = text;
  l->codepoints = decodeUtf8(text);
  l->fontFile = fontFile;
  l->fontSize = fontSize;
  l->dimensions = dimensions;
  l->hAlign = hAlign;
  l->vAlign = vAlign;
  l->relayout();
  l->autorelease();
  return l;
}

Label* Label::createWithSystemFont(const std::string& text, float fontSize, const Size& dimensions,
                                   TextHAlign hAlign, TextVAlign vAlign) {
  return create(text, "", fontSize, dimensions, hAlign, vAlign);
}

Label::Label() { Node::setAnchor(Vec2(0.5f, 0.5f)); }
Label::~Label() = default;

void Label::setString(const std::string& t) {
  if (t == text) return;
  text = t;
  bool bad = false;
  decodeUtf8(text, codepoints, &bad);
  if (bad) ELOG_WARN("text", "label text is not valid UTF-8: \"%s\"", text.c_str());
  relayout();
}

void Label::reserveText(size_t characters) {
  text.reserve(characters * 4);  // UTF-8
  codepoints.reserve(characters);
  layout.glyphs.reserve(characters);
  layout.lineWidths.reserve(2);
  // A shadow, an outline and the fill.
  quads.reserve(characters * 3);
  worldQuads.reserve(characters * 3);
}

void Label::setFont(const std::string& file, float size) {
  fontFile = file;
  fontSize = size;
  relayout();
}

void Label::setTextColor(const Color4B& c) {
  textColor = c;
  buildQuads();
}

void Label::enableOutline(const Color4B& color, float width) {
  outlineColor = color;
  outlineWidth = std::max(0.0f, width);
  relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
  (void)blur;
  shadow = true;
  shadowColor = color;
  shadowOffset = offset;
  buildQuads();
}

void Label::disableShadow() {
  shadow = false;
  buildQuads();
}

void Label::setDimensions(const Size& d) {
  dimensions = d;
  relayout();
}

void Label::setMaxLineWidth(float w) {
  maxLineWidth = std::max(0.0f, w);
  relayout();
}

void Label::setHorizontalAlignment(TextHAlign a) { setAlignment(a, vAlign); }
void Label::setVerticalAlignment(TextVAlign a) { setAlignment(hAlign, a); }
void Label::setAlignment(TextHAlign h, TextVAlign v) {
  hAlign = h;
  vAlign = v;
  relayout();
}

void Label::onEnter() {
  Node::onEnter();
  // The content scale may have been set after the label was made.
  if (builtScale != contentScale()) relayout();
}

void Label::relayout() {
  float scale = contentScale();
  builtScale = scale;
  int px = static_cast<int>(std::lround(fontSize * scale));
  int outlinePx =
      outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
  atlas = px > 0 ? FontCache::instance().atlas(fontFile, px, outlinePx) : nullptr;
  layout.glyphs.clear();
  layout.lineWidths.clear();
  // Room for a short text once there is any, so a score that gains a digit costs no heap.
  if (!codepoints.empty() && layout.glyphs.capacity() < codepoints.size()) {
    const size_t glyphs = std::max(codepoints.size(), kKeptGlyphs);
    layout.glyphs.reserve(glyphs);
    layout.lineWidths.reserve(kKeptLines);
    quads.reserve(3 * glyphs);  // shadow, outline, fill
    worldQuads.reserve(glyphs);
  }
  layout.lineHeight = 0;
  layout.ascender = 0;
  if (atlas) {
    TextLayoutOptions opt;
    opt.scale = scale;
    opt.dimensions = dimensions;
    opt.maxLineWidth =
        dimensions.width > 0
            ? (maxLineWidth > 0 ? std::min(maxLineWidth, dimensions.width) : dimensions.width)
            : maxLineWidth;
    opt.hAlign = hAlign;
    opt.vAlign = vAlign;
    opt.padding = outlinePx / scale;
    TextLayout::layout(*atlas, codepoints, opt, layout);
    setContentSize(layout.size);
  } else {
    setContentSize(Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)));
  }
  buildQuads();
}

void Label::buildQuads() {
  quads.clear();
  if (!atlas) return;
  const float s = builtScale;
  const float inv = 1.0f / FontAtlas::kPageSize;
  bool outline = atlas->getOutlinePx() > 0;
  auto add = [&](const GlyphInfo& g, float penX, float penY, int layer) {
    if (g.page < 0) return;
    GlyphQuad q;
    q.l = penX + g.left / s;
    q.t = penY + g.top / s;
    q.r = q.l + g.width / s;
    q.b = q.t - g.height / s;
    q.u0 = g.x * inv;
    q.u1 = (g.x + g.width) * inv;
    // Rows: a page's height changes as it fills, so v is made when drawing.
    q.v0 = static_cast<float>(g.y);  // the bitmap's top row
    q.v1 = static_cast<float>(g.y + g.height);
    q.page = g.page;
    q.layer = layer;
    quads.push_back(q);
  };
  for (const PlacedGlyph& p : layout.glyphs) {
    const GlyphInfo& silhouette =
        outline ? atlas->glyph(p.cp, FontAtlas::GlyphStyle::Stroked) : p.fill;
    if (shadow) add(silhouette, p.x + shadowOffset.width, p.y + shadowOffset.height, 0);
    if (outline) add(silhouette, p.x, p.y, 1);
    add(p.fill, p.x, p.y, 2);
  }
  // Layers bottom to top, each page together, so the renderer batches them. An insertion sort
  // keeps the order within a page as a stable sort would, without its temporary storage: labels
  // are short, and a label of one layer on one page is in order already.
  for (size_t i = 1; i < quads.size(); ++i) {
    const GlyphQuad q = quads[i];
    size_t j = i;
    for (; j > 0; --j) {
      const GlyphQuad& p = quads[j - 1];
      if (p.layer < q.layer || (p.layer == q.layer && p.page <= q.page)) break;
      quads[j] = p;
    }
    quads[j] = q;
  }
  // Room for every glyph at its first draw, so a label that keeps its length draws with no new
  // memory.
  worldQuads.reserve(quads.size());
}

void Label::draw(Renderer* renderer, const AffineTransform& toWorld) {
  if (!atlas || quads.empty() || !renderer) return;
  const Color4B colors[3] = {premultiplied(shadowColor, Color3B::WHITE, getDisplayedOpacity()),
                             premultiplied(outlineColor, Color3B::WHITE, getDisplayedOpacity()),
                             premultiplied(textColor, getDisplayedColor(), getDisplayedOpacity())};
  size_t i = 0;
  while (i < quads.size()) {
    size_t j = i;
    worldQuads.clear();
    const int layer = quads[i].layer, page = quads[i].page;
    while (j < quads.size() && quads[j].layer == layer && quads[j].page == page) ++j;
    Texture* tex = colors[layer].a > 0 ? atlas->getPageTexture(static_cast<size_t>(page)) : nullptr;
    if (tex) {
      const float perRow = 1.0f / static_cast<float>(tex->getPixelsHigh());
      for (size_t k = i; k < j; ++k) {
        const GlyphQuad& g = quads[k];
        const float v0 = g.v0 * perRow, v1 = g.v1 * perRow;
        Quad q;
        Vec2 bl = toWorld.apply(Vec2(g.l, g.b)), br = toWorld.apply(Vec2(g.r, g.b));
        Vec2 tl = toWorld.apply(Vec2(g.l, g.t)), tr = toWorld.apply(Vec2(g.r, g.t));
        q.bl = {bl.x, bl.y, colors[layer], g.u0, v1};
        q.br = {br.x, br.y, colors[layer], g.u1, v1};
        q.tl = {tl.x, tl.y, colors[layer], g.u0, v0};
        q.tr = {tr.x, tr.y, colors[layer], g.u1, v0};
        worldQuads.push_back(q);
      }
      // The renderer's standard program for a glyph page, which batches with pictures.
      renderer->drawQuads(worldQuads.data(), worldQuads.size(), tex, nullptr, blend);
    }
    i = j;
  }
}

}  // namespace engine
