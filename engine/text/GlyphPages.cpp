#include "engine/text/GlyphPages.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr int kPad = 1;
// Where glyphs with their pads go: all but the last column and row.
constexpr int kRoom = GlyphPages::kPageSize - kPad;
}  // namespace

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

bool GlyphPages::Page::fit(int w, int h, int& x, int& y) const {
  // Bottom-left on the skyline: of the places where the glyph rests on what is above it, the
  // one whose bottom is highest, the leftmost of equals.
  int bestBottom = kPageSize + 1;
  for (size_t i = 0; i < skyline.size(); ++i) {
    const int left = skyline[i].x;
    if (left + w > kRoom) break;
    int top = 0;
    for (size_t j = i; j < skyline.size() && skyline[j].x < left + w; ++j)
      top = std::max(top, skyline[j].y);
    if (top + h > kRoom || top + h >= bestBottom) continue;
    bestBottom = top + h;
    x = left;
    y = top;
  }
  return bestBottom <= kRoom;
}

void GlyphPages::Page::take(int x, int w, int below) {
  // Columns x .. x + w - 1 now filled down to below (x starts a span): one span for them, the
  // spans they cover gone or cut, equal neighbours joined.
  auto at = [this](size_t k) { return skyline.begin() + static_cast<std::ptrdiff_t>(k); };
  size_t i = 0;
  while (i < skyline.size() && skyline[i].x < x) ++i;
  size_t j = i;
  while (j < skyline.size() && skyline[j].x + skyline[j].w <= x + w) ++j;
  if (j < skyline.size() && skyline[j].x < x + w) {
    skyline[j].w -= x + w - skyline[j].x;
    skyline[j].x = x + w;
  }
  skyline.erase(at(i), at(j));
  skyline.insert(at(i), Span{x, w, below});
  for (size_t k = 0; k + 1 < skyline.size();) {
    if (skyline[k].y == skyline[k + 1].y) {
      skyline[k].w += skyline[k + 1].w;
      skyline.erase(at(k + 1));
    } else {
      ++k;
    }
  }
  bottom = std::max(bottom, below);
}

bool GlyphPages::place(int w, int h, int& page, int& x, int& y) {
  // Each glyph has a clear pixel above and left of it in its own room, and one right of and
  // under it in the next glyph's room or where nothing is: the page keeps its last column and
  // last row clear for that.
  const int pw = w + kPad, ph = h + kPad;
  if (pw > kRoom || ph > kRoom) return false;
  // The first page with room: an emptied page is used again before a new one is made.
  size_t i = 0;
  int rx = 0, ry = 0;
  while (i < pages.size() && !pages[i].fit(pw, ph, rx, ry)) ++i;
  if (i == pages.size()) {
    pages.emplace_back();
    pages.back().fit(pw, ph, rx, ry);
  }
  Page& p = pages[i];
  if (!p.pixels.data && !p.pixels.allocate(static_cast<size_t>(kPageSize) * kPageSize)) {
    ELOG_ERROR("text", "no memory for a glyph page");
    return false;
  }
  p.take(rx, pw, ry + ph);
  // Rows down to the clear one under the lowest glyph.
  const int need = p.bottom + kPad;
  if (p.height < need) {
    int rows = std::max(p.height, kFirstHeight);
    while (rows < need) rows *= 2;
    p.height = std::min(rows, kPageSize);
  }
  page = static_cast<int>(i);
  x = rx + kPad;
  y = ry + kPad;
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
  p.pixels.drop();
  p.skyline.assign(1, Span{0, kRoom, 0});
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
  return p.pixels.data + static_cast<size_t>(y) * kPageSize + x;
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
  if (index >= pages.size() || !pages[index].pixels.data) return nullptr;
  Page& p = pages[index];
  TextureCache& cache = TextureCache::instance();
  if (p.textureKey.empty()) p.textureKey = formatString("glyphs#%u:%zu", serial, index);
  Texture* t = cache.getTextureForKey(p.textureKey);
  if (!t) {
    t = Texture::createWithData(p.pixels.data, kPageSize, p.height, Texture::Format::A8, 1.0f,
                                Texture::Alpha::Premultiplied, Texture::Restore::ByRestorer);
    if (!t) return nullptr;
    // A new GL context takes the page's own pixels again: the texture keeps no copy of them.
    t->setRestorer([this, index](Texture& tex) {
      if (index < pages.size() && pages[index].pixels.data)
        tex.upload(pages[index].pixels.data, Texture::Alpha::Premultiplied);
    });
    t->setKey(p.textureKey);
    cache.addTexture(p.textureKey, t);
  } else if (t->getPixelsHigh() != p.height) {
    // The page grew: the texture takes its new height and every row.
    if (!t->resize(kPageSize, p.height, p.pixels.data)) return nullptr;
  } else if (p.dirtyBottom > p.dirtyTop) {
    t->updateRegion(0, p.dirtyTop, kPageSize, p.dirtyBottom - p.dirtyTop,
                    p.pixels.data + static_cast<size_t>(p.dirtyTop) * kPageSize);
  }
  p.dirtyTop = kPageSize;
  p.dirtyBottom = 0;
  return t;
}

}  // namespace engine
