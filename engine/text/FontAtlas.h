#pragma once
// Glyphs of one font at one pixel size (and one outline width), rasterized once onto glyph
// pages shared with the other atlases.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/text/GlyphPages.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;

namespace engine {

class FontFile;
class Texture;

struct GlyphInfo {
  int page = -1;     // -1: nothing to draw (a space, or a failed glyph)
  int x = 0, y = 0;  // top-left in the page, pixels
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap offset from the pen; top is above the baseline
  float advance = 0;      // pixels
  int face = 0;           // 0 the font itself, 1 the fallback
  unsigned index = 0;     // glyph index in that face
};

class FontAtlas : public Ref {
 public:
  static constexpr int kPageSize = GlyphPages::kPageSize;

  // Gives the fallback font's file; asked once, the first time a glyph is missing.
  using FallbackSource = std::function<std::shared_ptr<const FontFile>()>;

  // Opens the font at pixelSize; outlinePx > 0 also rasterizes stroked glyphs. The fallback
  // is opened only when the font lacks a glyph asked for. Glyphs go on pages (a set of its own
  // when null). Check isValid().
  FontAtlas(std::shared_ptr<const FontFile> font, const std::string& fontName,
            FallbackSource fallbackSource, int pixelSize, int outlinePx,
            std::shared_ptr<GlyphPages> pages = nullptr);
  ~FontAtlas() override;

  bool isValid() const { return face != nullptr; }
  int getPixelSize() const { return pixelSize; }
  int getOutlinePx() const { return outlinePx; }
  const std::string& getFontName() const { return fontName; }

  // Line metrics in pixels (ascender above the baseline, descender below it, positive).
  float getAscender() const { return ascender; }
  float getDescender() const { return descender; }
  float getLineHeight() const { return lineHeight; }

  // The glyph itself, or the silhouette of its outline (the fill when the atlas has none).
  enum class GlyphStyle { Fill, Stroked };
  // The glyph for a code point, rasterized on first use.
  const GlyphInfo& glyph(char32_t cp, GlyphStyle style = GlyphStyle::Fill);
  // Kerning between two glyphs of the same face, pixels.
  float kerning(const GlyphInfo& left, const GlyphInfo& right) const;
  // Whether the font itself (not the fallback) has the code point.
  bool hasOwnGlyph(char32_t cp) const;
  // Whether the fallback font has been opened (a glyph was missing).
  bool hasFallbackFace() const { return fallback != nullptr; }

  // Pages (GlyphInfo::page) of the shared set: kPageSize wide, as high as their glyphs need
  // (getPageHeight), one coverage byte a pixel, row 0 at texture coordinate v = 0.
  size_t getPageCount() const { return pages->count(); }
  // kPageSize x kPageSize, rows from the top.
  const uint8_t* getPagePixels(size_t page) const { return pages->getPixels(page); }
  int getPageHeight(size_t page) const { return pages->height(page); }
  // The page as a texture, uploaded again when glyphs were added since. Page textures live in
  // the texture cache, so whoever ends the GL context and empties the cache drops them too;
  // the next draw uploads them again.
  Texture* getPageTexture(size_t page) { return pages->texture(page); }

  // Rasterizes these code points now (with their outline silhouettes when the atlas has an
  // outline), so that drawing them later adds nothing to the pages.
  void warm(const std::u32string& codePoints);
  // Makes or updates the texture of every page of this atlas's glyphs not uploaded yet: one
  // upload a page. Returns how many pages went up.
  int uploadPages();
  // Whether some page with glyphs of this atlas lacks some of them in its texture.
  bool hasPendingGlyphs() const;

  // How many glyph bitmaps were made so far (cache check).
  size_t getRasterizedCount() const { return rasterized; }

 private:
  GlyphInfo rasterize(char32_t cp, bool stroked);
  void openFallback();

  std::shared_ptr<const FontFile> file, fallbackFile;
  FallbackSource fallbackSource;
  bool fallbackTried = false;
  std::string fontName;
  FT_Face face = nullptr;
  FT_Face fallback = nullptr;
  FT_Stroker stroker = nullptr;
  int pixelSize = 0, outlinePx = 0;
  float ascender = 0, descender = 0, lineHeight = 0;
  std::unordered_map<uint64_t, GlyphInfo> glyphs;
  std::shared_ptr<GlyphPages> pages;
  std::vector<int> usedPages;  // pages with glyphs of this atlas
  size_t rasterized = 0;
};

}  // namespace engine
