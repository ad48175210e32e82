// Text layout, UTF-8 and the glyph atlas, measured with real fonts (no GL needed).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontFile.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FontAtlas* atlas(int px = 32, int outline = 0) {
  FontAtlas* a = FontCache::instance().atlas(kDejaVu, px, outline);
  EXPECT_NE(a, nullptr);
  return a;
}

// Width of a text laid out on one line, points at scale 1.
float widthOf(const std::u32string& s) {
  TextLayoutResult r;
  TextLayout::layout(*atlas(), s, TextLayoutOptions(), r);
  return r.lineWidths.empty() ? 0 : r.lineWidths[0];
}

// The lines of text wrapped where fitsOnALine just fits on one.
std::vector<std::u32string> linesOf(const std::u32string& text, const std::u32string& fitsOnALine) {
  TextLayoutOptions opt;
  opt.maxLineWidth = widthOf(fitsOnALine) + 0.5f;
  TextLayoutResult r;
  TextLayout::layout(*atlas(), text, opt, r);
  std::vector<std::u32string> lines(r.lineCount());
  for (const PlacedGlyph& g : r.glyphs) lines[g.line] += g.cp;
  return lines;
}
}  // namespace

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
  struct Case {
    std::string in;
    std::u32string out;
    bool malformed;
  };
  const Case cases[] = {
      {"abc", U"abc", false},
      {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9", false},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", U"\u4f60\u597d", false},
      {"\xf0\x9f\x98\x80!", U"\U0001F600!", false},
      {"a\xffz", U"a\uFFFDz", true},                    // byte that never starts a sequence
      {"a\xe4\xbd", U"a\uFFFD\uFFFD", true},            // truncated at the end
      {"\xc0\xaf", U"\uFFFD\uFFFD", true},              // overlong
      {"\xed\xa0\x80x", U"\uFFFD\uFFFD\uFFFDx", true},  // surrogate
  };
  for (const Case& c : cases) {
    bool bad = !c.malformed;
    EXPECT_EQ(decodeUtf8(c.in, &bad), c.out) << c.in;
    EXPECT_EQ(bad, c.malformed) << c.in;
  }
}

TEST(TextLayout, WrapsAtSpacesThenAnywhereInLongWordsAndCjk) {
  const float slack = 0.5f;
  struct Case {
    std::u32string text;
    std::u32string fitsOnALine;  // the limit is this text's width (0: no limit)
    size_t lines;
  };
  const Case cases[] = {
      {U"", U"", 0},
      {U"one line only", U"", 1},
      {U"first\nsecond\nthird", U"", 3},
      {U"ends with a break\n", U"", 2},
      {U"aaa bbb ccc", U"aaa bbb", 2},
      {U"aaa bbb ccc", U"aaa", 3},
      {U"aaa bbb ccc", U"aaa bbb ccc", 1},
      {U"aaaaaaaa", U"aaaa", 2},         // a word longer than the line is cut
      {U"aaa bbb\nccc ddd", U"aaa", 4},  // explicit breaks and wrapping together
      {U"\u4f60\u597d\u4e16\u754c\u4f60\u597d", U"\u4f60\u597d\u4e16", 2},
  };
  for (const Case& c : cases) {
    TextLayoutOptions opt;
    float limit = c.fitsOnALine.empty() ? 0 : widthOf(c.fitsOnALine) + slack;
    opt.maxLineWidth = limit;
    TextLayoutResult r;
    TextLayout::layout(*atlas(), c.text, opt, r);
    EXPECT_EQ(r.lineCount(), c.lines) << "limit " << limit;
    for (float w : r.lineWidths) {
      if (limit > 0) {
        EXPECT_LE(w, limit) << "limit " << limit;
      }
    }
    // The box follows the text: as many line heights as lines, as wide as the widest line.
    EXPECT_FLOAT_EQ(r.size.height, r.lineCount() * r.lineHeight);
    float widest = 0;
    for (float w : r.lineWidths) widest = std::max(widest, w);
    EXPECT_FLOAT_EQ(r.size.width, widest);
  }
}

// Closing brackets and punctuation never start a line, opening brackets never end one: the
// character before goes down with them. Every line but the last is as long as the rule allows.
TEST(TextLayout, CjkLineStartRule) {
  struct Case {
    std::u32string text;
    std::u32string fitsOnALine;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      // a question mark that would start the second line
      {U"\u662f\u5426\u590d\u6d3b\uff1f",
       U"\u662f\u5426\u590d\u6d3b",
       {U"\u662f\u5426\u590d", U"\u6d3b\uff1f"}},
      // a closing bracket, full width and ASCII
      {U"\u5206\u4eab\u590d\u6d3b\uff08\u514d\u8d39\uff09",
       U"\u5206\u4eab\u590d\u6d3b\uff08\u514d\u8d39",
       {U"\u5206\u4eab\u590d\u6d3b\uff08\u514d", U"\u8d39\uff09"}},
      {U"\u89c2\u770b\u89c6\u9891(30)",
       U"\u89c2\u770b\u89c6\u9891(30",
       {U"\u89c2\u770b\u89c6\u9891", U"(30)"}},  // the ASCII word keeps together
      // two closing marks in a row go down with the character before both
      {U"\u4f60\u597d\u4e16\u3002\u300d",
       U"\u4f60\u597d\u4e16",
       {U"\u4f60\u597d", U"\u4e16\u3002\u300d"}},
      // an opening bracket does not end a line
      {U"\u4f60\u597d\u300c\u4e16\u754c\u300d",
       U"\u4f60\u597d\u300c",
       {U"\u4f60\u597d", U"\u300c\u4e16", U"\u754c\u300d"}},
      // nothing but marks: each line keeps at least one, so the text still wraps
      {U"\uff1f\uff1f\uff1f", U"\uff1f", {U"\uff1f", U"\uff1f", U"\uff1f"}},
      // a break after a comma is fine, before the next ideograph
      {U"\u4f60\u597d\uff0c\u4e16\u754c",
       U"\u4f60\u597d\uff0c",
       {U"\u4f60\u597d\uff0c", U"\u4e16\u754c"}},
      // a number goes down with its counter: "(にんじん1本)", "(消耗1根胡萝卜)", "(ハート1つ)"
      {U"\uff08\u306b\u3093\u3058\u30931\u672c\uff09",
       U"\uff08\u306b\u3093\u3058\u30931",
       {U"\uff08\u306b\u3093\u3058\u3093", U"1\u672c\uff09"}},
      {U"\uff08\u6d88\u80171\u6839\u80e1\u841d\u535c\uff09",
       U"\uff08\u6d88\u80171",
       {U"\uff08\u6d88\u8017", U"1\u6839\u80e1\u841d", U"\u535c\uff09"}},
      {U"\uff08\u30cf\u30fc\u30c81\u3064\uff09",
       U"\uff08\u30cf\u30fc\u30c81",
       {U"\uff08\u30cf\u30fc\u30c8", U"1\u3064\uff09"}},
      // full-width digits keep together and with the counter too
      {U"\u6d88\u8017\uff11\uff12\u6839",
       U"\u6d88\u8017\uff11\uff12",
       {U"\u6d88\u8017", U"\uff11\uff12\u6839"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(c.text, c.fitsOnALine), c.lines) << "case " << (&c - cases);
  }
}

// Every character that may not start a Japanese line, put where the line would break, goes
// down with the character before it.
TEST(TextLayout, JapaneseLineStartCharactersGoDownWithTheOneBefore) {
  const std::u32string noStart =
      U"\u3001\u3002\u30FC\u30FB\u3005\u309D\u309E\u30FD\u30FE"  // 、。ー・々ゝゞヽヾ
      U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"  // small hiragana
      U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE"  // small katakana
      U"\u30F5\u30F6\u300D\u300F\u3011\uFF09\uFF01\uFF1F";             // ヵヶ」』】）！？
  const std::u32string base = U"\u306b\u3093\u3058";                   // にんじ
  for (char32_t c : noStart) {
    const std::vector<std::u32string> want = {base.substr(0, 2), base.substr(2) + c};
    EXPECT_EQ(linesOf(base + c, base), want) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TextLayout, AlignsLinesInsideFixedDimensions) {
  const Size box(300, 200);
  const float scale = 2;
  FontAtlas* a = FontCache::instance().atlas(kDejaVu, 40, 0);  // 20 points at scale 2
  ASSERT_NE(a, nullptr);
  struct Case {
    TextHAlign h;
    TextVAlign v;
  };
  const Case cases[] = {
      {TextHAlign::Left, TextVAlign::Top},     {TextHAlign::Center, TextVAlign::Center},
      {TextHAlign::Right, TextVAlign::Bottom}, {TextHAlign::Center, TextVAlign::Top},
      {TextHAlign::Right, TextVAlign::Center}, {TextHAlign::Left, TextVAlign::Bottom}};
  for (const Case& c : cases) {
    TextLayoutOptions opt;
    opt.scale = scale;
    opt.dimensions = box;
    opt.hAlign = c.h;
    opt.vAlign = c.v;
    TextLayoutResult r;
    TextLayout::layout(*a, U"Hi\nwide line", opt, r);
    ASSERT_EQ(r.lineCount(), 2u);
    EXPECT_EQ(r.size, box);
    const float textH = 2 * r.lineHeight;
    float top = c.v == TextVAlign::Top      ? box.height
                : c.v == TextVAlign::Center ? (box.height + textH) / 2
                                            : textH;
    for (int line = 0; line < 2; ++line) {
      const PlacedGlyph* first = nullptr;
      for (const PlacedGlyph& g : r.glyphs)
        if (g.line == line) {
          first = &g;
          break;
        }
      ASSERT_NE(first, nullptr);
      float w = r.lineWidths[line];
      float x = c.h == TextHAlign::Left     ? 0
                : c.h == TextHAlign::Center ? (box.width - w) / 2
                                            : box.width - w;
      EXPECT_NEAR(first->x, x, 0.01f) << int(c.h) << int(c.v) << " line " << line;
      EXPECT_NEAR(first->y, top - line * r.lineHeight - r.ascender, 0.01f) << int(c.h) << int(c.v);
    }
  }
}

TEST(FontAtlas, RasterizesEachGlyphOnceAndFallsBackForCjk) {
  FontAtlas* a = atlas(24);
  TextLayoutResult r;
  TextLayout::layout(*a, U"cache me", TextLayoutOptions(), r);
  size_t made = a->getRasterizedCount();
  for (int i = 0; i < 3; ++i) TextLayout::layout(*a, U"cache me", TextLayoutOptions(), r);
  EXPECT_EQ(a->getRasterizedCount(), made);
  TextLayout::layout(*a, U"cache mex", TextLayoutOptions(), r);
  EXPECT_EQ(a->getRasterizedCount(), made + 1);

  // DejaVu has no ideographs: they come from the CJK font, with real coverage.
  EXPECT_FALSE(a->hasOwnGlyph(U'\u4f60'));
  const GlyphInfo& g = a->glyph(U'\u4f60');
  EXPECT_EQ(g.face, 1);
  ASSERT_GE(g.page, 0);
  ASSERT_GT(g.width, 0);
  const uint8_t* px = a->getPagePixels(g.page);
  ASSERT_NE(px, nullptr);
  int covered = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      covered += px[(g.y + y) * FontAtlas::kPageSize + g.x + x] > 128;
  EXPECT_GT(covered, g.width * g.height / 10);
  EXPECT_GT(g.advance, 0);
  // A Latin letter stays in the font itself.
  EXPECT_EQ(a->glyph(U'A').face, 0);
}

TEST(FontAtlas, OutlineGlyphIsLargerByTheStroke) {
  FontAtlas* plain = atlas(32, 0);
  FontAtlas* stroked = atlas(32, 3);
  for (char32_t c : {U'O', U'l', U'\u4f60'}) {
    const GlyphInfo& f = plain->glyph(c);
    const GlyphInfo& s = stroked->glyph(c, FontAtlas::GlyphStyle::Stroked);
    EXPECT_NEAR(s.width, f.width + 6, 2) << int(c);
    EXPECT_NEAR(s.height, f.height + 6, 2) << int(c);
    EXPECT_NEAR(s.left, f.left - 3, 1) << int(c);
    EXPECT_NEAR(s.top, f.top + 3, 1) << int(c);
  }
}

TEST(FontCache, MissingFontIsLoggedAndGivesNoAtlas) {
  std::vector<std::string> lines;
  LogSink old = setLogSink(
      [&](LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  EXPECT_EQ(FontCache::instance().atlas("/no/such/font.ttf", 20, 0), nullptr);
  EXPECT_EQ(FontCache::instance().atlas("/no/such/font.ttf", 20, 0), nullptr);
  setLogSink(old);
  ASSERT_EQ(lines.size(), 1u);  // once, not on every use
  EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);
}

TEST(FontCache, FallbackOpensOnlyWhenAGlyphIsMissing) {
  FontCache& cache = FontCache::instance();
  cache.clear();
  ASSERT_FALSE(cache.fallbackFont().empty()) << "the assets publish yh.ttf";
  FontAtlas* a = cache.atlas(kDejaVu, 26, 0);
  ASSERT_NE(a, nullptr);
  TextLayoutResult r;
  TextLayout::layout(*a, U"Score: 12 \u00e9t\u00e9", TextLayoutOptions(), r);
  EXPECT_FALSE(a->hasFallbackFace());
  EXPECT_FALSE(cache.isFallbackOpen());

  EXPECT_EQ(a->glyph(U'\u597d').face, 1);
  EXPECT_TRUE(a->hasFallbackFace());
  EXPECT_TRUE(cache.isFallbackOpen());
  // Another atlas shares the one opened file and opens its own face only when it needs one.
  FontAtlas* b = cache.atlas(kDejaVu, 30, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->hasFallbackFace());
  EXPECT_EQ(b->glyph(U'\u597d').face, 1);
}

TEST(FontFile, MapsTheWholeFileAndRefusesMissingOrEmptyOnes) {
  auto f = FontFile::open(kDejaVu);
  ASSERT_NE(f, nullptr);
  FILE* in = fopen(kDejaVu, "rb");
  ASSERT_NE(in, nullptr);
  std::vector<unsigned char> head(64);
  ASSERT_EQ(fread(head.data(), 1, head.size(), in), head.size());
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  fclose(in);
  EXPECT_EQ(f->size(), size_t(size));
  EXPECT_EQ(std::vector<unsigned char>(f->data(), f->data() + head.size()), head);

  const std::string empty = ::testing::TempDir() + "empty-font.ttf";
  fclose(fopen(empty.c_str(), "wb"));
  std::vector<std::string> lines;
  LogSink old = setLogSink(
      [&](LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  EXPECT_EQ(FontFile::open("/no/such/font.ttf"), nullptr);
  EXPECT_EQ(FontFile::open(empty), nullptr);
  EXPECT_EQ(FontFile::fromBytes("", "archive/empty.ttf"), nullptr);
  setLogSink(old);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);
  EXPECT_NE(lines[1].find("empty-font.ttf"), std::string::npos);
  EXPECT_NE(lines[2].find("archive/empty.ttf"), std::string::npos);

  // A font from an archive keeps the bytes it was given.
  const std::string bytes(reinterpret_cast<const char*>(f->data()), f->size());
  auto kept = FontFile::fromBytes(bytes, "archive/DejaVuSans.ttf");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->data()), kept->size()), bytes);
  EXPECT_EQ(kept->path(), "archive/DejaVuSans.ttf");
}
