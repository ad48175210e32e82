/*
 * Turns code points into coverage bitmaps with FreeType and keeps where each one landed. A lookup
 * goes through the glyph map first; a miss picks the main or fallback face, renders the outline,
 * copies it onto a shared page and caches the result. Pixels reach the GPU separately, when a
 * page's texture is asked for, so warming and then uploading ahead of drawing avoids work in the
 * middle of a frame.
 */
#include "engine/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontFile.h"

namespace engine {

namespace {
const char* const kTag = "text";

// FreeType reads the font from the caller's bytes without copying them, so the file must outlive
// the returned face. The atlas holds both files as members for that reason.
FT_Face openFace(const std::shared_ptr<const FontFile>& file, int pixelSize) {
  if (!file || file->size() == 0) return nullptr;
  FT_Face f = nullptr;
  if (FT_New_Memory_Face(FontCache::instance().library(), file->data(),
                         static_cast<FT_Long>(file->size()), 0, &f) != 0)
    return nullptr;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(f);
    return nullptr;
  }
  return f;
}
}  // namespace

FontAtlas::FontAtlas(std::shared_ptr<const FontFile> font, const std::string& name,
                     FallbackSource source, int px, int outline, std::shared_ptr<GlyphPages> shared)
    : file(std::move(font)),
      fallbackSource(std::move(source)),
      fontName(name),
      pixelSize(px),
      outlinePx(std::max(0, outline)),
      pages(shared ? std::move(shared) : std::make_shared<GlyphPages>()) {
  face = openFace(file, pixelSize);
  if (!face) {
    ELOG_ERROR(kTag, "not a usable font file: %s", fontName.c_str());
    return;
  }
  const FT_Size_Metrics& m = face->size->metrics;
  // FreeType metrics are in 1/64 pixel: 960 becomes 15. Its descender is negative below the
  // baseline, so the sign is flipped.
  ascender = m.ascender / 64.0f;
  descender = -m.descender / 64.0f;
  lineHeight = m.height / 64.0f;
  if (lineHeight <= 0) lineHeight = ascender + descender;
  if (outlinePx > 0 && FT_Stroker_New(FontCache::instance().library(), &stroker) == 0) {
    // The radius is also in 1/64 pixel: a 2 px outline gives 128.
    FT_Stroker_Set(stroker, outlinePx * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  }
}

FontAtlas::~FontAtlas() {
  // Each glyph placed is one use of its page.
  for (const auto& entry : glyphs)
    if (entry.second.page >= 0) pages->release(entry.second.page);
  if (stroker) FT_Stroker_Done(stroker);
  if (fallback) FT_Done_Face(fallback);
  if (face) FT_Done_Face(face);
}

void FontAtlas::openFallback() {
  // Set before trying, so a missing or unusable fallback is not looked for again at each absent
  // glyph.
  fallbackTried = true;
  if (!fallbackSource) return;
  fallbackFile = fallbackSource();
  if (!fallbackFile) return;
  fallback = openFace(fallbackFile, pixelSize);
  if (!fallback) {
    ELOG_ERROR(kTag, "not a usable fallback font: %s", fallbackFile->path().c_str());
    fallbackFile = nullptr;
  }
}

bool FontAtlas::hasOwnGlyph(char32_t cp) const { return face && FT_Get_Char_Index(face, cp) != 0; }

const GlyphInfo& FontAtlas::glyph(char32_t cp, GlyphStyle style) {
  // Without a stroker, a stroked request shares the fill's entry instead of rasterizing it twice.
  const bool stroked = style == GlyphStyle::Stroked && stroker;
  // The lowest bit is the style: U+0041 gives 0x82 for the fill and 0x83 stroked.
  uint64_t key = (static_cast<uint64_t>(cp) << 1) | (stroked ? 1u : 0u);
  auto it = glyphs.find(key);
  if (it != glyphs.end()) return it->second;
  // Failed glyphs are cached too, so their warning is logged once. References handed out survive
  // later insertions, as unordered_map never moves its elements.
  return glyphs.emplace(key, rasterize(cp, stroked)).first->second;
}

float FontAtlas::kerning(const GlyphInfo& l, const GlyphInfo& r) const {
  // Glyph indices mean something only within their own face.
  if (l.face != r.face) return 0;
  FT_Face f = l.face == 0 ? face : fallback;
  if (!f || !FT_HAS_KERNING(f)) return 0;
  FT_Vector k;
  if (FT_Get_Kerning(f, l.index, r.index, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return k.x / 64.0f;
}

GlyphInfo FontAtlas::rasterize(char32_t cp, bool stroked) {
  GlyphInfo g;
  FT_Face f = face;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 && !fallbackTried) openFallback();
  // When neither face has the code point, index 0 stays, which is the main font's missing-glyph
  // shape.
  if (index == 0 && fallback) {
    FT_UInt fi = FT_Get_Char_Index(fallback, cp);
    if (fi != 0) {
      f = fallback;
      index = fi;
      g.face = 1;
    }
  }
  g.index = index;
  // Embedded bitmaps are skipped because the stroker needs an outline.
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
    ELOG_WARN(kTag, "%s: no glyph for U+%04X", fontName.c_str(), static_cast<unsigned>(cp));
    return g;
  }
  g.advance = f->glyph->advance.x / 64.0f;
  FT_Glyph shape = nullptr;
  if (FT_Get_Glyph(f->glyph, &shape) != 0) return g;
  if (stroked && shape->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Glyph_StrokeBorder(&shape, stroker, 0, 1);
  // Success frees the outline and puts the bitmap in shape; failure leaves the outline there,
  // still to be freed.
  if (FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
    FT_Done_Glyph(shape);
    return g;
  }
  FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(shape);
  const FT_Bitmap& bm = bg->bitmap;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  g.left = bg->left;
  g.top = bg->top;
  if (w > 0 && h > 0 && pages->place(w, h, g.page, g.x, g.y)) {
    g.width = w;
    g.height = h;
    if (std::find(usedPages.begin(), usedPages.end(), g.page) == usedPages.end())
      usedPages.push_back(g.page);
    for (int row = 0; row < h; ++row) {
      const unsigned char* src = bm.buffer + row * bm.pitch;
      uint8_t* dst = pages->pixels(g.page, g.x, g.y + row);
      // One-bit bitmaps are unpacked from the highest bit: column 10 is byte 1, shifted right by
      // 5.
      for (int col = 0; col < w; ++col)
        dst[col] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                       ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                       : src[col];
    }
    ++rasterized;
  } else if (w > 0 && h > 0) {
    ELOG_WARN(kTag, "%s: glyph U+%04X too large for the atlas at %d px", fontName.c_str(),
              static_cast<unsigned>(cp), pixelSize);
  }
  FT_Done_Glyph(shape);
  return g;
}

void FontAtlas::warm(const std::u32string& codePoints) {
  if (!face) return;
  for (char32_t cp : codePoints) {
    glyph(cp, GlyphStyle::Fill);
    if (stroker) glyph(cp, GlyphStyle::Stroked);
  }
}

bool FontAtlas::hasPendingGlyphs() const {
  for (int p : usedPages)
    if (pages->isPending(p)) return true;
  return false;
}

int FontAtlas::uploadPages() {
  int n = 0;
  // Asking for the texture is what uploads a pending page.
  for (int p : usedPages)
    if (pages->isPending(p) && pages->texture(p)) ++n;
  return n;
}

}  // namespace engine
