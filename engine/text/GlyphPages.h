#pragma once
// The glyph pages every font atlas of the font cache places its glyphs on, whatever the font,
// size or outline: a game's text mostly fits on one page, so it draws from one texture, which
// batches beside the pictures it lies between.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/PixelBuffer.h"

namespace engine {

class Texture;

class GlyphPages {
 public:
  // Pages: kPageSize wide, one coverage byte a pixel, row 0 at texture coordinate v = 0. A page's
  // texture is as high as its glyphs need, in powers of two from kFirstHeight up to kPageSize: a
  // glyph's v is its row divided by the page's height then. Its pixels are kPageSize square
  // pages of memory of their own, which the system backs only where glyphs were written.
  static constexpr int kPageSize = 1024;
  static constexpr int kFirstHeight = 64;

  GlyphPages();
  ~GlyphPages();
  GlyphPages(const GlyphPages&) = delete;
  GlyphPages& operator=(const GlyphPages&) = delete;

  // Room for a w x h bitmap (and a pixel of padding), on a new page when the last is full;
  // false when it can never fit. The page then has one more user.
  bool place(int w, int h, int& page, int& x, int& y);
  // A user gone (an atlas with glyphs on the page): a page nobody uses is emptied, its texture
  // dropped, and its room used again.
  void release(int page);
  // The page's pixels to write glyphs into, marked for the next upload.
  uint8_t* pixels(int page, int x, int y);

  size_t count() const { return pages.size(); }
  // How many bitmaps were placed on the set so far, released ones included.
  size_t getPlacedCount() const { return placed; }
  // kPageSize x kPageSize, rows from the top; null for an emptied page.
  const uint8_t* getPixels(size_t page) const { return pages[page].pixels.data; }
  // The page's rows (0 for an emptied page); its texture has as many once uploaded.
  int height(size_t page) const { return pages[page].height; }
  // The page as a texture (in the texture cache), uploaded again when glyphs were added since.
  // Whoever empties the texture cache (a GL context ends) drops it too; the next call makes it.
  Texture* texture(size_t page);
  // The page has glyphs its texture lacks, or no texture.
  bool isPending(size_t page) const;
  // Makes or updates the texture of every pending page in use: one upload a page.
  int uploadPending();

 private:
  struct Span {
    int x, w, y;  // columns x .. x + w - 1 are free from row y down
  };
  struct Page {
    PixelBuffer pixels;
    std::vector<Span> skyline{Span{0, kPageSize - 1, 0}};  // left to right, every column
    // Where a w x h room rests highest on the skyline; false when it does not fit.
    bool fit(int w, int h, int& x, int& y) const;
    // The room at x, w wide, taken down to row below.
    void take(int x, int w, int below);
    int bottom = 0;                             // below the lowest glyph's room
    int height = 0;                             // rows its texture has
    int dirtyTop = kPageSize, dirtyBottom = 0;  // rows changed since the last upload
    int users = 0;
    std::string textureKey;
  };
  void empty(Page& p);
  // Takes the page's texture out of the texture cache, and its restorer, which reads p.
  void dropTexture(Page& p);
  std::vector<Page> pages;
  size_t placed = 0;
  unsigned serial = 0;  // keeps texture keys apart between page sets (tests make several)
};

}  // namespace engine
