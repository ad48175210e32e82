#include "engine/text/GlyphPages.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr int kPad = 1;
}

GlyphPages::GlyphPages() {
  static unsigned serials = 0;
  serial = ++serials;
}

GlyphPages::~GlyphPages() {
  for (Page& p : pages) dropTexture(p);
}

void GlyphPages::dropTexture(Page& p) {
  if (p.textureKey.empty()) return;
  TextureCache& cache = TextureCache::instance();
  // Whoever still holds the texture keeps it without its way back from these pixels.
  if (Texture* t = cache.getTextureForKey(p.textureKey)) t->setRestorer(nullptr);
  cache.removeTextureForKey(p.textureKey);
}

bool GlyphPages::place(int w, int h, int& page, int& x, int& y) {
  if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
  const int pw = w + kPad, ph = h + kPad;
  // Sizes share the pages, so each shelf keeps to glyphs about its height: the lowest shelf
  // that takes the glyph and wastes less than a third of its height, else a new shelf.
  auto fit = [&](Page& p, int& shelf) {
    shelf = -1;
    for (size_t i = 0; i < p.shelves.size(); ++i) {
      const Shelf& s = p.shelves[i];
      if (s.h < ph || s.h * 2 > ph * 3 || s.x + pw > kPageSize) continue;
      if (shelf < 0 || s.h < p.shelves[shelf].h) shelf = static_cast<int>(i);
    }
    if (shelf >= 0) return true;
    if (p.bottom + ph > kPageSize) return false;
    p.shelves.push_back({p.bottom, ph, 0});
    p.bottom += ph;
    shelf = static_cast<int>(p.shelves.size()) - 1;
    return true;
  };
  // The first page with room: an emptied page is used again before a new one is made.
  size_t i = 0;
  int shelf = -1;
  while (i < pages.size() && !fit(pages[i], shelf)) ++i;
  if (i == pages.size()) {
    pages.emplace_back();
    fit(pages.back(), shelf);
  }
  Page& p = pages[i];
  // Rows for the new shelf and the clear row under it: glyphs sampled at their bottom edge
  // read that row, as on a page of the whole height.
  const int need = std::min(kPageSize, p.bottom + kPad);
  if (p.height < need) {
    int rows = std::max(p.height, kFirstHeight);
    while (rows < need) rows *= 2;
    p.height = std::min(rows, kPageSize);
    p.pixels.resize(static_cast<size_t>(kPageSize) * p.height, 0);
  }
  Shelf& s = p.shelves[shelf];
  page = static_cast<int>(i);
  x = s.x + kPad;
  y = s.y + kPad;
  s.x += pw;
  p.dirtyTop = std::min(p.dirtyTop, y);
  p.dirtyBottom = std::max(p.dirtyBottom, y + h);
  ++p.users;
  ++placed;
  return true;
}

void GlyphPages::empty(Page& p) {
  dropTexture(p);
  p.textureKey.clear();
  // Emptied pages keep no pixels until a glyph needs the room.
  std::vector<uint8_t>().swap(p.pixels);
  p.shelves.clear();
  p.bottom = 0;
  p.height = 0;
  p.dirtyTop = kPageSize;
  p.dirtyBottom = 0;
}

void GlyphPages::release(int page) {
  if (page < 0 || static_cast<size_t>(page) >= pages.size()) return;
  Page& p = pages[page];
  if (p.users > 0 && --p.users == 0) empty(p);
}

uint8_t* GlyphPages::pixels(int page, int x, int y) {
  Page& p = pages[page];
  return &p.pixels[static_cast<size_t>(y) * kPageSize + x];
}

bool GlyphPages::isPending(size_t i) const {
  const Page& p = pages[i];
  return p.users > 0 && (p.textureKey.empty() || p.dirtyBottom > p.dirtyTop ||
                         !TextureCache::instance().getTextureForKey(p.textureKey));
}

int GlyphPages::uploadPending() {
  int n = 0;
  for (size_t i = 0; i < pages.size(); ++i)
    if (isPending(i) && texture(i)) ++n;
  return n;
}

Texture* GlyphPages::texture(size_t index) {
  if (index >= pages.size() || pages[index].pixels.empty()) return nullptr;
  Page& p = pages[index];
  TextureCache& cache = TextureCache::instance();
  if (p.textureKey.empty()) p.textureKey = formatString("glyphs#%u:%zu", serial, index);
  Texture* t = cache.getTextureForKey(p.textureKey);
  if (!t) {
    t = Texture::createWithData(p.pixels.data(), kPageSize, p.height, Texture::Format::A8, 1.0f,
                                Texture::Alpha::Premultiplied, Texture::Restore::ByRestorer);
    if (!t) return nullptr;
    // A new GL context takes the page's own pixels again: the texture keeps no copy of them.
    t->setRestorer([this, index](Texture& tex) {
      if (index < pages.size() && !pages[index].pixels.empty())
        tex.upload(pages[index].pixels.data(), Texture::Alpha::Premultiplied);
    });
    t->setKey(p.textureKey);
    cache.addTexture(p.textureKey, t);
  } else if (t->getPixelsHigh() != p.height) {
    // The page grew: the texture takes its new height and every row.
    if (!t->resize(kPageSize, p.height, p.pixels.data())) return nullptr;
  } else if (p.dirtyBottom > p.dirtyTop) {
    t->updateRegion(0, p.dirtyTop, kPageSize, p.dirtyBottom - p.dirtyTop,
                    &p.pixels[static_cast<size_t>(p.dirtyTop) * kPageSize]);
  }
  p.dirtyTop = kPageSize;
  p.dirtyBottom = 0;
  return t;
}

}  // namespace engine
