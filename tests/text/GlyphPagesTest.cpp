// Where glyph pages put their glyphs: each with a clear ring of pixels, and tightly.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/text/FontAtlas.h"
#include "engine/text/FontCache.h"
#include "engine/text/GlyphPages.h"

using namespace engine;

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Placed {
  int page, x, y, w, h;
  uint8_t value;
};

// Sizes from a fixed seed: n glyphs from minPx to maxPx high, about as wide as high (wide ones
// up to twice).
std::vector<std::pair<int, int>> sizes(unsigned seed, int n, int minPx, int maxPx) {
  std::vector<std::pair<int, int>> out;
  unsigned s = seed;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int i = 0; i < n; ++i) {
    const int h = next(minPx, maxPx);
    out.push_back({std::max(1, next(h / 4, h * 2)), h});
  }
  return out;
}
}  // namespace

// Linear filtering reads a pixel beyond a glyph's edge, and the clamp at a page's edge repeats
// the edge: every glyph must have clear pixels all round it inside its page, whatever lies
// beside it, and keep its own pixels.
TEST(GlyphPagesTest, EveryGlyphHasAClearRingOnItsPage) {
  struct Case {
    const char* name;
    unsigned seed;
    int count, minPx, maxPx;
  };
  const Case cases[] = {
      {"small text", 1, 900, 6, 40},
      {"a countdown among small text", 2, 300, 8, 260},
      {"large glyphs over several pages", 3, 120, 150, 400},
      {"one pixel glyphs", 4, 2000, 1, 2},
      {"as large as a page takes", 5, 3, 1000, 1022},
      // With its clear pixel above, it ends on the last row of a 128-row page.
      {"a room as high as a page could be", 6, 1, 127, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlyphPages pages;
    std::vector<Placed> placed;
    for (const auto& [w0, h] : sizes(c.seed, c.count, c.minPx, c.maxPx)) {
      const int w = std::min(w0, GlyphPages::kPageSize - 2);
      Placed p{0, 0, 0, w, h, static_cast<uint8_t>(1 + placed.size() % 255)};
      ASSERT_TRUE(pages.place(w, h, p.page, p.x, p.y)) << w << "x" << h;
      for (int row = 0; row < h; ++row) {
        uint8_t* px = pages.pixels(p.page, p.x, p.y + row);
        for (int col = 0; col < w; ++col) px[col] = p.value;
      }
      placed.push_back(p);
    }
    int bad = 0;
    for (const Placed& p : placed) {
      const int height = pages.height(p.page);
      const uint8_t* px = pages.getPixels(p.page);
      ASSERT_NE(px, nullptr);
      ASSERT_EQ(height & (height - 1), 0) << height << " rows";
      ASSERT_TRUE(p.x >= 1 && p.y >= 1 && p.x + p.w < GlyphPages::kPageSize && p.y + p.h < height)
          << p.w << "x" << p.h << " at " << p.x << "," << p.y << " on a page of " << height
          << " rows";
      for (int y = p.y - 1; y <= p.y + p.h; ++y)
        for (int x = p.x - 1; x <= p.x + p.w; ++x) {
          const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
          const uint8_t v = px[static_cast<size_t>(y) * GlyphPages::kPageSize + x];
          if (v != (inside ? p.value : 0) && ++bad <= 5)
            ADD_FAILURE() << p.w << "x" << p.h << " at " << p.x << "," << p.y << ": pixel " << x
                          << "," << y << " is " << int(v) << (inside ? " inside" : " around it");
        }
    }
    EXPECT_EQ(bad, 0);
  }
}

// Text in many sizes, as a game shows it (a score, a title, a panel, a countdown), packs tightly:
// the page it takes stays at half the whole height.
TEST(GlyphPagesTest, AGamesTextInTenSizesTakesHalfAPage) {
  struct Atlas {
    int px, outline;
    const char32_t* text;
  };
  const Atlas atlases[] = {
      {14, 0, U"Version 1.0"},
      {20, 0, U"Tap to start"},
      {26, 0, U"Best score"},
      {30, 0, U"Level complete"},
      {40, 0, U"Game over: try again"},
      {40, 6, U"SCORE BEST NEW!"},
      {56, 0, U"Paused"},
      {60, 0, U"Your score"},
      {100, 0, U"GO!"},
      {120, 0, U"+"},
  };
  auto pages = std::make_shared<GlyphPages>();
  std::vector<RefPtr<FontAtlas>> made;
  for (const Atlas& a : atlases) {
    made.push_back(makeRef<FontAtlas>(FontCache::instance().fontFile(kDejaVu), "DejaVuSans",
                                      nullptr, a.px, a.outline, pages));
    ASSERT_TRUE(made.back()->isValid());
    made.back()->warm(std::u32string(U"0123456789") + a.text);
  }
  EXPECT_EQ(pages->count(), 1u);
  EXPECT_LE(pages->height(0), GlyphPages::kPageSize / 2);
}

// A page's pixels take memory only in the rows that hold glyphs (what the page uploads beyond
// them reads as clear without being backed).
TEST(GlyphPagesTest, APagesPixelsTakeMemoryOnlyWhereItsGlyphsLie) {
  GlyphPages pages;
  int page = -1, x = 0, y = 0, lowest = 0;
  for (const auto& [w, h] : sizes(7, 200, 10, 40)) {
    ASSERT_TRUE(pages.place(w, h, page, x, y));
    ASSERT_EQ(page, 0);
    for (int row = 0; row < h; ++row) std::fill_n(pages.pixels(page, x, y + row), w, uint8_t(200));
    lowest = std::max(lowest, y + h);
  }
  const size_t bytes = static_cast<size_t>(GlyphPages::kPageSize) * GlyphPages::kPageSize;
  const size_t sysPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((bytes + sysPage - 1) / sysPage);
  ASSERT_EQ(mincore(const_cast<uint8_t*>(pages.getPixels(0)), bytes, in.data()), 0);
  size_t resident = 0;
  for (unsigned char c : in) resident += (c & 1) ? sysPage : 0;
  const size_t rows = static_cast<size_t>(lowest) * GlyphPages::kPageSize;
  EXPECT_LE(resident, rows + sysPage) << "of " << rows << " bytes of rows with glyphs";
  EXPECT_GE(resident, rows / 2);
}
