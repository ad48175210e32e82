// Labels drawn on real GL: probes where glyphs must (and must not) be.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/GlResource.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCache.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kBlock = "\xe2\x96\x88";  // U+2588, a solid box: easy to probe
const Color4B kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

class LabelRender : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 1136, 2.0f);
    ASSERT_TRUE(gl->ok());
    root = Node::create();
  }
  void TearDown() override {
    root = nullptr;
    FontCache::instance().clear();
    gl.reset();
  }
  Label* add(Label* l, Vec2 at) {
    l->setAnchor(Vec2::ZERO);
    l->setPosition(at);
    root->addChild(l);
    return l;
  }
  // The box of a label's glyph in world points, from its atlas metrics.
  Rect glyphBox(Label* l, char32_t cp, Vec2 pen) {
    const GlyphInfo& g = l->getFontAtlas()->glyph(cp);
    float s = 2;
    return Rect(l->getPosition().x + pen.x + g.left / s,
                l->getPosition().y + pen.y + (g.top - g.height) / s, g.width / s, g.height / s);
  }
  int litPixels(const Rect& r) {
    int n = 0;
    for (float y = r.getMinY(); y < r.getMaxY(); y += 0.5f)
      for (float x = r.getMinX(); x < r.getMaxX(); x += 0.5f) {
        Color4B c = gl->at(x, y);
        n += (c.r + c.g + c.b) > 60;
      }
    return n;
  }
  std::unique_ptr<GLTestStage> gl;
  RefPtr<Node> root;
};
}  // namespace

TEST_F(LabelRender, AlignmentPutsTheGlyphWhereTheBoxSays) {
  const Size box(240, 160);
  const Vec2 origin(40, 200);
  const TextHAlign hs[] = {TextHAlign::Left, TextHAlign::Center, TextHAlign::Right};
  const TextVAlign vs[] = {TextVAlign::Top, TextVAlign::Center, TextVAlign::Bottom};
  for (TextHAlign h : hs) {
    for (TextVAlign v : vs) {
      root->removeAllChildren();
      Label* l = add(Label::create(kBlock, kDejaVu, 40, box, h, v), origin);
      ASSERT_NE(l->getFontAtlas(), nullptr);
      EXPECT_EQ(l->getContentSize(), box);
      gl->draw(root.get());
      const float lw = l->getLineWidths().at(0), lh = l->getLineHeight();
      const GlyphInfo& g = l->getFontAtlas()->glyph(U'\u2588');
      const float midX = (g.left + g.width / 2.0f) / 2, midY = (g.top - g.height / 2.0f) / 2;
      const float ascender = l->getFontAtlas()->getAscender() / 2;
      auto centreFor = [&](TextHAlign hh, TextVAlign vv) {
        float penX = hh == TextHAlign::Left     ? 0
                     : hh == TextHAlign::Center ? (box.width - lw) / 2
                                                : box.width - lw;
        float top = vv == TextVAlign::Top      ? box.height
                    : vv == TextVAlign::Center ? (box.height + lh) / 2
                                               : lh;
        return origin + Vec2(penX + midX, top - ascender + midY);
      };
      for (TextHAlign ph : hs) {
        for (TextVAlign pv : vs) {
          Vec2 p = centreFor(ph, pv);
          bool here = ph == h && pv == v;
          EXPECT_TRUE(near(gl->at(p), here ? kWhite : kBlack, 8))
              << "label h" << int(h) << " v" << int(v) << " probe h" << int(ph) << " v" << int(pv)
              << " got " << str(gl->at(p));
        }
      }
    }
  }
}

TEST_F(LabelRender, OutlineAndShadowSurroundTheGlyph) {
  struct Case {
    float outline;
    bool shadow;
    Color4B beside;      // just right of the glyph
    Color4B belowRight;  // past the bottom-right corner, where the shadow falls
  };
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
  const Case cases[] = {
      {0, false, kBlack, kBlack},
      {4, false, red, kBlack},
      {0, true, kBlack, green},
      {4, true, red, green},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    Label* l = add(Label::create(kBlock, kDejaVu, 40), Vec2(100, 300));
    if (c.outline > 0) l->enableOutline(red, c.outline);
    if (c.shadow) l->enableShadow(green, Size(12, -12));
    gl->draw(root.get());
    float pad = c.outline > 0 ? l->getOutlineWidth() : 0;
    const float baseline = l->getContentSize().height - pad - l->getFontAtlas()->getAscender() / 2;
    Rect g = glyphBox(l, U'\u2588', Vec2(pad, baseline));
    SCOPED_TRACE(testing::Message() << "outline " << c.outline << " shadow " << c.shadow);
    EXPECT_TRUE(near(gl->at(g.center()), kWhite, 8)) << str(gl->at(g.center()));
    Vec2 beside(g.getMaxX() + 2, g.getMaxY() - 4);  // above where the shadow reaches
    EXPECT_TRUE(near(gl->at(beside), c.beside, 8)) << str(gl->at(beside));
    Vec2 far(g.getMaxX() + 20, g.getMidY());
    EXPECT_TRUE(near(gl->at(far), kBlack, 8)) << str(gl->at(far));
    Vec2 shadowSpot(g.getMaxX() + 8, g.getMinY() - 8);
    EXPECT_TRUE(near(gl->at(shadowSpot), c.belowRight, 8)) << str(gl->at(shadowSpot));
  }
}

TEST_F(LabelRender, TextColourIsApartFromNodeColourAndOpacity) {
  struct Case {
    Color4B text;
    Color3B node;
    uint8_t opacity;
    Color4B expected;
  };
  const Case cases[] = {
      {Color4B(255, 255, 255, 255), Color3B(255, 0, 0), 255, Color4B(255, 0, 0, 255)},
      {Color4B(0, 0, 255, 255), Color3B::WHITE, 255, Color4B(0, 0, 255, 255)},
      {Color4B(255, 255, 0, 255), Color3B(0, 255, 255), 255, Color4B(0, 255, 0, 255)},
      {Color4B(255, 255, 255, 255), Color3B::WHITE, 128, Color4B(128, 128, 128, 255)},
      {Color4B(255, 255, 255, 128), Color3B::WHITE, 255, Color4B(128, 128, 128, 255)},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    Label* l = add(Label::create(kBlock, kDejaVu, 40), Vec2(100, 300));
    l->setTextColor(c.text);
    l->setColor(c.node);
    l->setOpacity(c.opacity);
    gl->draw(root.get());
    const float baseline = l->getContentSize().height - l->getFontAtlas()->getAscender() / 2;
    Vec2 p = glyphBox(l, U'\u2588', Vec2(0, baseline)).center();
    EXPECT_TRUE(near(gl->at(p), c.expected, 4)) << str(gl->at(p)) << " want " << str(c.expected);
  }
}

TEST_F(LabelRender, CjkFromTheFallbackDrawsAndSizeZeroDrawsNothing) {
  struct Case {
    const char* text;
    const char* font;  // "" is the system font
    float size;
    bool draws;
  };
  const Case cases[] = {
      {"\xe4\xbd\xa0\xe5\xa5\xbd", kDejaVu, 30, true},  // not in DejaVu: the CJK font draws it
      {"Hello", kDejaVu, 30, true},
      {"Hello", kDejaVu, 0, false},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", kDejaVu, 0, false},
      {"Hello", "", 30, true},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", "", 30, true},
      {"Hello", "", 0, false},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    Label* l = add(*c.font ? Label::create(c.text, c.font, c.size)
                           : Label::createWithSystemFont(c.text, c.size),
                   Vec2(60, 200));
    l->enableOutline(Color4B(255, 0, 0, 255), 2);
    l->enableShadow();
    gl->draw(root.get());
    unsigned calls = gl->getRenderer()->getLastFrameDrawCalls();
    Rect area(40, 180, 200, 80);
    int lit = litPixels(area);
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.font);
    SCOPED_TRACE(c.size);
    if (c.draws) {
      EXPECT_GT(l->getContentSize().width, 0);
      EXPECT_GT(lit, 100);
      EXPECT_GT(calls, 0u);
    } else {
      EXPECT_EQ(l->getContentSize(), Size::ZERO);
      EXPECT_EQ(lit, 0);
      EXPECT_EQ(calls, 0u);
    }
  }
}

TEST_F(LabelRender, NewFontAndSizeOnAnExistingLabelAndGlyphsCachedAcrossFrames) {
  Label* l = add(Label::create("Grow", kDejaVu, 20), Vec2(20, 300));
  Size small = l->getContentSize();
  l->setFont(kDejaVuBold, 40);
  Label* fresh = Label::create("Grow", kDejaVuBold, 40);
  EXPECT_EQ(l->getContentSize(), fresh->getContentSize());
  EXPECT_GT(l->getContentSize().height, small.height * 1.8f);
  EXPECT_GT(l->getContentSize().width, small.width * 1.8f);
  EXPECT_EQ(l->getFontFile(), kDejaVuBold);

  gl->draw(root.get());
  size_t made = l->getFontAtlas()->getRasterizedCount();
  EXPECT_GT(litPixels(Rect(20, 300, l->getContentSize().width, l->getContentSize().height)), 200);
  for (int i = 0; i < 3; ++i) gl->draw(root.get());
  l->setString("wGro");  // the same letters again
  gl->draw(root.get());
  EXPECT_EQ(l->getFontAtlas()->getRasterizedCount(), made);
}

TEST_F(LabelRender, FixedWidthWrapsAndLinesDrawOneBelowAnother) {
  // Three words, each line holding one of them.
  Label* one = Label::create("mmm", kDejaVu, 20);
  float word = one->getContentSize().width;
  Label* l = add(Label::create("mmm mmm mmm", kDejaVu, 20, Size(word + 1, 0)), Vec2(50, 200));
  ASSERT_EQ(l->getLineCount(), 3u);
  EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * l->getLineHeight());
  gl->draw(root.get());
  for (int line = 0; line < 3; ++line) {
    float bandTop = 200 + l->getContentSize().height - line * l->getLineHeight();
    EXPECT_GT(litPixels(Rect(50, bandTop - l->getLineHeight(), word, l->getLineHeight())), 50)
        << "line " << line;
  }
  // Nothing spills to the right of the box.
  EXPECT_EQ(litPixels(Rect(50 + word + 4, 200, 60, l->getContentSize().height)), 0);
}

TEST_F(LabelRender, GlyphsDrawAgainInANewGlContext) {
  Label* l = add(Label::create("Again", kDejaVu, 30), Vec2(40, 300));
  l->enableOutline(Color4B(255, 0, 0, 255), 2);
  const Rect box(40, 300, l->getContentSize().width, l->getContentSize().height);
  gl->draw(root.get());
  int before = litPixels(box);
  ASSERT_GT(before, 100);
  // The context goes (and with it every texture); the label and its cached glyphs stay.
  gl.reset();
  gl = std::make_unique<GLTestStage>(640, 1136, 2.0f);
  ASSERT_TRUE(gl->ok());
  gl->draw(root.get());
  EXPECT_EQ(litPixels(box), before);
}

// The GL context lost and made again in place: the glyph page goes up again from the page's own
// pixels, which its texture does not copy.
TEST_F(LabelRender, GlyphPagesComeBackFromTheirOwnPixelsAfterAContextLoss) {
  Label* l = add(Label::create("Again", kDejaVu, 30), Vec2(40, 300));
  l->enableOutline(Color4B(255, 0, 0, 255), 2);
  gl->draw(root.get());
  const std::vector<uint8_t> before = gl->getRenderer()->readFrame();
  Texture* page = l->getFontAtlas()->getPageTexture(0);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->keepsCopy()) << "a second copy of the page's pixels";
  GlResource::contextReplaced();
  gl->draw(root.get());
  EXPECT_TRUE(gl->getRenderer()->readFrame() == before) << "the text after the new context";
}

// A page is only as high as its glyphs need, and grows as text is added: text drawn before
// the page grew draws the same after it, and after a new GL context.
TEST_F(LabelRender, APageGrowsWithItsGlyphsAndTextDrawsTheSame) {
  Label* l = add(Label::create("Again", kDejaVu, 30), Vec2(40, 300));
  l->enableOutline(Color4B(255, 0, 0, 255), 2);
  FontAtlas* atlas = l->getFontAtlas();
  ASSERT_NE(atlas, nullptr);
  gl->draw(root.get());
  const std::vector<uint8_t> before = gl->getRenderer()->readFrame();
  ASSERT_GT(litPixels(Rect(40, 300, l->getContentSize().width, l->getContentSize().height)), 100);
  // The digits and "Again" at 60 pixels, filled and outlined: an eighth of a whole page.
  EXPECT_EQ(atlas->getPageHeight(0), FontAtlas::kPageSize / 8);
  struct Step {
    const char* text;
    float size;
  };
  // Each needs new shelves under the last: the page doubles each time, to its whole height.
  const Step steps[] = {{"Grow", 50}, {"Taller", 90}, {"Big", 120}};
  int height = atlas->getPageHeight(0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    RefPtr<Label> other = Label::create(step.text, kDejaVuBold, step.size);
    add(other.get(), Vec2(20, 700));
    gl->draw(root.get());
    ASSERT_EQ(atlas->getPageCount(), 1u);
    const int grown = atlas->getPageHeight(0);
    EXPECT_EQ(grown, height * 2) << "the page did not grow as it filled";
    Texture* page = atlas->getPageTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelsHigh(), grown);
    height = grown;
    other->removeFromParent();
    gl->draw(root.get());
    EXPECT_TRUE(gl->getRenderer()->readFrame() == before) << "the first text, page " << grown;
  }
  GlResource::contextReplaced();
  gl->draw(root.get());
  EXPECT_TRUE(gl->getRenderer()->readFrame() == before) << "the text after the new context";
}

namespace {
// A 16 x 16 picture: its left half red, its right half white (with the white patch), as on a
// sheet.
Texture* redAndWhite() {
  std::vector<uint8_t> px(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) px[(y * 16 + x) * 4 + 1] = px[(y * 16 + x) * 4 + 2] = 0;
  Texture* t = Texture::createWithData(px.data(), 16, 16, Texture::Format::RGBA8, 2.0f);
  if (t) t->setWhiteTexel(12, 8);
  return t;
}
}  // namespace

// A red sprite, a label over it, a blue sprite over the label and a solid colour over that, all
// of one picture: one draw call, from the picture and the glyph page. Each keeps the colours
// its own program gives: the text premultiplied over what is under it, outlined or faded.
TEST_F(LabelRender, TextBetweenSpritesOfOnePictureDrawsInTheirCall) {
  RefPtr<Texture> picture = redAndWhite();
  ASSERT_NE(picture.get(), nullptr);
  struct Case {
    const char* name;
    Color4B text;
    uint8_t opacity;
    float outline;   // green, when above 0
    Color4B centre;  // inside the glyph, over the red sprite
    Color4B beside;  // just right of the glyph, over the red sprite
  };
  const Color4B red(255, 0, 0, 255);
  const Case cases[] = {
      {"plain", Color4B(200, 100, 50, 255), 255, 0, Color4B(200, 100, 50, 255), red},
      // 200 * 128 / 255 = 100 (premultiplied) + 255 * 127 / 255 of the red under it.
      {"faded", Color4B(200, 100, 50, 255), 128, 0, Color4B(227, 50, 25, 255), red},
      {"translucent text colour", Color4B(200, 100, 50, 128), 255, 0, Color4B(227, 50, 25, 255),
       red},
      {"outlined", Color4B(255, 255, 255, 255), 255, 4, Color4B(255, 255, 255, 255),
       Color4B(0, 255, 0, 255)},
      // The fill over the outline over the red, each at half.
      {"outlined and faded", Color4B(255, 255, 255, 255), 128, 4, Color4B(191, 192, 128, 255),
       Color4B(127, 128, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->removeAllChildren();
    Sprite* under = Sprite::createWithTexture(picture.get(), Rect(0, 0, 4, 8));
    under->setScale(40, 20);  // 160 x 160 points
    under->setPosition(160, 300);
    root->addChild(under);
    Label* l = add(Label::create(kBlock, kDejaVu, 40), Vec2(120, 280));
    l->setTextColor(c.text);
    l->setOpacity(c.opacity);
    if (c.outline > 0) l->enableOutline(Color4B(0, 255, 0, 255), c.outline);
    Sprite* over = Sprite::createWithTexture(picture.get(), Rect(4, 0, 4, 8));
    over->setColor(Color3B(0, 0, 255));
    over->setScale(2, 1);  // 8 x 8 points
    const float pad = c.outline > 0 ? l->getOutlineWidth() : 0;
    const float baseline = l->getContentSize().height - pad - l->getFontAtlas()->getAscender() / 2;
    const Rect g = glyphBox(l, U'\u2588', Vec2(pad, baseline));
    over->setPosition(g.getMinX() + 4, g.getMinY() + 4);
    root->addChild(over);
    ColorLayer* solid = ColorLayer::create(Color4B(255, 255, 0, 255), 4, 4);
    solid->setPosition(g.getMinX() + 2, g.getMinY() + 2);
    root->addChild(solid);
    gl->draw(root.get());

    EXPECT_EQ(gl->getRenderer()->getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(gl->getRenderer()->getLastFrameStats().texturesBound, 2u);
    EXPECT_TRUE(near(gl->at(g.center()), c.centre, 2)) << str(gl->at(g.center()));
    const Vec2 beside(g.getMaxX() + 2, g.getMidY());
    EXPECT_TRUE(near(gl->at(beside), c.beside, 2)) << str(gl->at(beside));
    // Each on top of what came before it.
    const Vec2 onBlue(g.getMinX() + 7, g.getMinY() + 7), onSolid(g.getMinX() + 3, g.getMinY() + 3);
    EXPECT_TRUE(near(gl->at(onBlue), Color4B(0, 0, 255, 255), 2)) << str(gl->at(onBlue));
    EXPECT_TRUE(near(gl->at(onSolid), Color4B(255, 255, 0, 255), 2)) << str(gl->at(onSolid));
  }
}

// Into a target cleared transparent (a soft mask's canvas) the batch of a half-opaque sprite
// and a faded label leaves the alpha the premultiplied blend gives: the text's own, and the two
// together where it lies over the sprite. Additive text there keeps its blend apart.
TEST_F(LabelRender, TextInATransparentTargetLeavesTheAlphaTheBlendsGive) {
  RefPtr<Texture> picture = redAndWhite();
  ASSERT_NE(picture.get(), nullptr);
  struct Case {
    const char* name;
    BlendFunc blend;
    uint8_t overSprite;  // alpha where the glyph lies over the sprite
    unsigned calls;
  };
  const Case cases[] = {
      // 128 + 128 * 127 / 255
      {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, 192, 1},
      // 128 + 128, held at 1: the additive text draws apart from the sprite.
      {"additive", BlendFunc::ADDITIVE, 255, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> layer = Node::create();
    Sprite* under = Sprite::createWithTexture(picture.get(), Rect(0, 0, 4, 8));
    under->setOpacity(128);
    under->setScale(10, 5);  // 40 x 40 points
    under->setPosition(20, 20);
    layer->addChild(under);
    Label* l = Label::create(kBlock, kDejaVu, 40);
    l->setAnchor(Vec2::ZERO);
    l->setPosition(20, 0);
    l->setOpacity(128);
    l->setBlendFunc(c.blend);
    layer->addChild(l);
    const float baseline = l->getContentSize().height - l->getFontAtlas()->getAscender() / 2;
    const Rect g = glyphBox(l, U'\u2588', Vec2(0, baseline));

    RefPtr<RenderTexture> canvas = RenderTexture::create(80, 80);
    ASSERT_NE(canvas.get(), nullptr);
    gl->draw(root.get());
    const unsigned before = gl->getRenderer()->getStats().drawCalls;
    canvas->beginWithClear(Color4F(0, 0, 0, 0));
    canvas->drawNode(layer.get());
    canvas->end();
    EXPECT_EQ(gl->getRenderer()->getStats().drawCalls - before, c.calls);
    // Pixels of the canvas, two a point: over the sprite, beyond it, and outside the glyph.
    const Color4B overSprite = canvas->readPixel((int)(g.getMinX() + 4) * 2, (int)g.getMidY() * 2);
    const Color4B textOnly = canvas->readPixel((int)(g.getMaxX() - 2) * 2, (int)g.getMidY() * 2);
    EXPECT_NEAR(overSprite.a, c.overSprite, 1) << str(overSprite);
    EXPECT_NEAR(textOnly.a, 128, 1) << str(textOnly);
    EXPECT_NEAR(textOnly.r, 128, 1) << str(textOnly);
    EXPECT_EQ(canvas->readPixel(2, 158).a, 0);
  }
}
