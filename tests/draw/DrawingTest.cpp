// Pixel probes of the drawing node kinds on real GL.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw/ClippingNode.h"
#include "engine/draw/DrawNode.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

// Gives each test its own GL stage of 640 x 1136 pixels at scale 2, so probes are in points on a
// 320 x 568 screen, and an empty root to hang nodes on. Tests that loop over cases remove their
// node after each one, or it would still be drawn under the next.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 1136, 2.0f);
    ASSERT_TRUE(gl->ok());
    root = Node::create();
    // create() returns a node that the autorelease pool will let go of; the extra count keeps root
    // alive until TearDown gives it back.
    root->retain();
  }
  // Root goes before the stage so that its nodes let go of their textures while GL still exists.
  // It is null when SetUp stopped at the failed GL check.
  void TearDown() override {
    if (root) root->release();
    gl.reset();
  }
  std::unique_ptr<GLTestStage> gl;
  Node* root = nullptr;
};

// Left half red, right half blue, 40 x 20 pixels: 20 x 10 points at scale 2.
Texture* halves(GLTestStage& gl) {
  return gl.makeTexture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
}

}  // namespace

// The probes sit in the middle of each half and one point past an edge. In the "middle" case the
// sprite covers x 90 to 110, so red is probed at 95, blue at 105 and nothing at 111. Turned by 90
// degrees it is only 10 points wide, so x 106 is already outside.
TEST_F(Drawing, SpritePlacementAnchorRotationAndMirroring) {
  Texture* tex = halves(*gl);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->getContentSize(), Size(20, 10));
  struct Case {
    const char* name;
    Vec2 anchor;
    float rotation, scaleX;
    Vec2 redAt, blueAt, emptyAt;
  };
  // The sprite sits at (100, 200), 20 x 10 points.
  const Case cases[] = {
      {"middle", {0.5f, 0.5f}, 0, 1, {95, 200}, {105, 200}, {111, 200}},
      {"bottom left", {0, 0}, 0, 1, {105, 205}, {115, 205}, {99, 205}},
      {"top right", {1, 1}, 0, 1, {85, 195}, {95, 195}, {101, 195}},
      // Clockwise by 90: the left half ends up on top.
      {"rotated 90", {0.5f, 0.5f}, 90, 1, {100, 205}, {100, 195}, {106, 200}},
      {"rotated -90", {0.5f, 0.5f}, -90, 1, {100, 195}, {100, 205}, {106, 200}},
      {"mirrored", {0.5f, 0.5f}, 0, -1, {105, 200}, {95, 200}, {111, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setAnchor(c.anchor);
    s->setPosition(100, 200);
    s->setRotation(c.rotation);
    s->setScaleX(c.scaleX);
    root->addChild(s);
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(c.redAt), kRed)) << str(gl->at(c.redAt));
    EXPECT_TRUE(near(gl->at(c.blueAt), kBlue)) << str(gl->at(c.blueAt));
    EXPECT_TRUE(near(gl->at(c.emptyAt), kBlack)) << str(gl->at(c.emptyAt));
    root->removeChild(s);
  }
}

TEST_F(Drawing, TextureRectAndContentScale) {
  // Four 8-pixel columns; the rect picks the third (points 8..12 at scale 2).
  const Color4B cols[4] = {kRed, kGreen, kBlue, kWhite};
  // The rect is given in points and the picture in pixels: x 8 to 12 in points is pixels 16 to 23,
  // where x / 8 is 2, the blue column.
  Texture* tex = gl->makeTexture("cols.png", 32, 8, [&](int x, int) { return cols[x / 8]; });
  ASSERT_NE(tex, nullptr);
  Sprite* s = Sprite::createWithTexture(tex, Rect(8, 0, 4, 4));
  EXPECT_EQ(s->getContentSize(), Size(4, 4));
  s->setAnchor(Vec2::ANCHOR_BOTTOM_LEFT);
  s->setPosition(50, 50);
  // The 4 points become 20, so the sprite covers 50 to 70 both ways and the probe at x 71 lies
  // just outside.
  s->setScale(5);  // 20 x 20 points
  root->addChild(s);
  gl->draw(root);
  // Probes keep half a texel from the rect's edge, where filtering meets the next column.
  for (Vec2 p : {Vec2(52, 52), Vec2(68, 68), Vec2(60, 60)})
    EXPECT_TRUE(near(gl->at(p), kBlue)) << p.x << "," << p.y << " " << str(gl->at(p));
  EXPECT_TRUE(near(gl->at(71, 60), kBlack));
}

// Works out the blended colour by hand and compares it with the pixel. Colour 255,128,0 at opacity
// 128 over black gives red 128 and green 64, since the source is multiplied by its alpha once.
// Added onto a background green of 0.25, the same green becomes 64 + 64 = 128.
TEST_F(Drawing, ColourOpacityAndBlend) {
  Texture* white = gl->solidTexture("white.png", 8, 8, kWhite);
  struct Case {
    Color3B color;
    uint8_t opacity;
    Color4F background;
    BlendFunc blend;
  };
  const Case cases[] = {
      {{255, 0, 0}, 255, {0, 0, 0, 1}, BlendFunc::ALPHA_PREMULTIPLIED},
      {{255, 128, 0}, 128, {0, 0, 0, 1}, BlendFunc::ALPHA_PREMULTIPLIED},
      {{0, 0, 255}, 64, {1, 1, 1, 1}, BlendFunc::ALPHA_PREMULTIPLIED},
      {{40, 200, 90}, 200, {0.5f, 0.5f, 0.5f, 1}, BlendFunc::ALPHA_PREMULTIPLIED},
      // Additive: the premultiplied source added once (its alpha is not applied twice).
      {{200, 0, 0}, 255, {0, 0, 0.5f, 1}, BlendFunc::ADDITIVE},
      {{255, 128, 0}, 128, {0, 0.25f, 0.5f, 1}, BlendFunc::ADDITIVE},
  };
  for (const Case& c : cases) {
    Sprite* s = Sprite::createWithTexture(white);
    s->setPosition(100, 100);
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    s->setBlendFunc(c.blend);
    root->addChild(s);
    gl->draw(root, c.background);
    float a = c.opacity / 255.0f;
    auto expect = [&](uint8_t ch, float bg) {
      float src = ch / 255.0f * a;  // premultiplied source
      // An additive sum is capped at 1, as the frame cannot hold more; the normal blend keeps the
      // share of the background that the source's alpha leaves over.
      float v = c.blend == BlendFunc::ADDITIVE ? std::min(1.0f, src + bg) : src + bg * (1 - a);
      return (uint8_t)std::lround(v * 255);
    };
    Color4B want(expect(c.color.r, c.background.r), expect(c.color.g, c.background.g),
                 expect(c.color.b, c.background.b), 255);
    Color4B got = gl->at(100, 100);
    // The tolerance of 3 leaves room for rounding in the 8-bit colours and in the blend.
    EXPECT_TRUE(near(got, want, 3)) << "want " << str(want) << " got " << str(got);
    root->removeChild(s);
  }
}

TEST_F(Drawing, ZOrderThenInsertion) {
  Texture* red = gl->solidTexture("r.png", 40, 40, kRed);  // 20 x 20 points
  Texture* green = gl->solidTexture("g.png", 40, 40, kGreen);
  struct Case {
    int zFirst, zSecond;
    Color4B onTop;
  };
  // The first child is red, the second green; they overlap at (100, 100).
  const Case cases[] = {{0, 0, kGreen}, {1, 0, kRed}, {0, 1, kGreen}, {-1, -2, kRed}};
  // Red covers x 85 to 105 and green 95 to 115, so 100 shows who was drawn last while 88 and 112
  // belong to one sprite alone. With equal z the later child wins; with -1 and -2 the red one
  // does, although it was added first.
  for (const Case& c : cases) {
    Node* parent = Node::create();
    Sprite* a = Sprite::createWithTexture(red);
    Sprite* b = Sprite::createWithTexture(green);
    a->setPosition(95, 100);
    b->setPosition(105, 100);
    parent->addChild(a, c.zFirst);
    parent->addChild(b, c.zSecond);
    root->addChild(parent);
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(100, 100), c.onTop))
        << c.zFirst << "/" << c.zSecond << " " << str(gl->at(100, 100));
    // Each keeps its own part.
    EXPECT_TRUE(near(gl->at(88, 100), kRed));
    EXPECT_TRUE(near(gl->at(112, 100), kGreen));
    // Reordering takes effect on the next frame.
    a->setLocalZOrder(c.zSecond + 1);
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(100, 100), kRed));
    root->removeChild(parent);
  }
}

// Both kinds of stencil cover the same square, 140 to 180 by 180 to 220 points, so the three
// probes serve every case: x 150 and 170 fall in its left and right halves, and (100, 300) outside
// it. A threshold of 1 stands for no alpha test.
TEST_F(Drawing, ClippingNormalInvertedAndAlphaThreshold) {
  // A stencil image whose left half is transparent and right half opaque, 40 x 40 points.
  Texture* half = gl->makeTexture("halfalpha.png", 80, 80, [](int x, int) {
    return x < 40 ? Color4B(255, 255, 255, 0) : kWhite;
  });
  struct Case {
    const char* name;
    bool inverted;
    float threshold;
    bool useSprite;
    bool inLeft, inRight, outside;  // whether the content shows there
  };
  const Case cases[] = {
      {"rect", false, 1, false, true, true, false},
      {"rect inverted", true, 1, false, false, false, true},
      // Without the alpha test the transparent half still marks the stencil.
      {"sprite, no alpha test", false, 1, true, true, true, false},
      {"sprite, alpha test", false, 0.5f, true, false, true, false},
      {"sprite, alpha test, inverted", true, 0.5f, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* stencil;
    if (c.useSprite) {
      Sprite* s = Sprite::createWithTexture(half);
      s->setPosition(160, 200);
      stencil = s;
    } else {
      DrawNode* d = DrawNode::create();
      d->drawSolidRect({140, 180}, {180, 220}, Color4F(1, 1, 1, 1));
      stencil = d;
    }
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(c.inverted);
    clip->setAlphaThreshold(c.threshold);
    DrawNode* content = DrawNode::create();
    // The content fills the whole screen, so any black at a probe is the clip's doing.
    content->drawSolidRect({0, 0}, {320, 568}, Color4F(0, 1, 0, 1));
    clip->addChild(content);
    root->addChild(clip);
    gl->draw(root);
    auto shows = [&](float x, float y) { return near(gl->at(x, y), kGreen); };
    EXPECT_EQ(shows(150, 200), c.inLeft);
    EXPECT_EQ(shows(170, 200), c.inRight);
    EXPECT_EQ(shows(100, 300), c.outside);
    root->removeChild(clip);
  }
}

// The outer clip allows x 0 to 200 and the inner one 100 to 320, so only 100 to 200 may show: 150
// is red, while 50 fails the inner clip and 250 the outer.
TEST_F(Drawing, NestedClipsIntersect) {
  DrawNode* s1 = DrawNode::create();
  s1->drawSolidRect({0, 0}, {200, 568}, Color4F(1, 1, 1, 1));
  DrawNode* s2 = DrawNode::create();
  s2->drawSolidRect({100, 0}, {320, 568}, Color4F(1, 1, 1, 1));
  ClippingNode* outer = ClippingNode::create(s1);
  ClippingNode* inner = ClippingNode::create(s2);
  DrawNode* content = DrawNode::create();
  content->drawSolidRect({0, 0}, {320, 568}, Color4F(1, 0, 0, 1));
  inner->addChild(content);
  outer->addChild(inner);
  root->addChild(outer);
  // Drawn after the clip: unclipped.
  DrawNode* after = DrawNode::create();
  after->drawSolidRect({0, 500}, {320, 568}, Color4F(0, 0, 1, 1));
  // A sibling drawn after the clips must reach both x 20 and x 300, each of which one of the two
  // clips would have cut away.
  root->addChild(after);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(50, 100), kBlack));
  EXPECT_TRUE(near(gl->at(150, 100), kRed));
  EXPECT_TRUE(near(gl->at(250, 100), kBlack));
  EXPECT_TRUE(near(gl->at(20, 530), kBlue));
  EXPECT_TRUE(near(gl->at(300, 530), kBlue));
}

// Canvases drawn in the middle of two nested clips: each canvas draws unclipped, its own clip
// inside stays its own, and the screen's clips hold again for what follows, frame after frame.
TEST_F(Drawing, ClipsHoldAroundCanvasesDrawnInsideThem) {
  // Draws into its own texture in the middle of the screen's pass, which is the moment when the
  // target and the clip state could get mixed up. The canvas and its content are not children, so
  // the RefPtrs are what keeps them alive.
  struct Canvas : Node {
    RefPtr<RenderTexture> rt;
    RefPtr<Node> what;
    void draw(Renderer*, const AffineTransform&) override {
      // Clearing to transparent makes what the canvas's own clip cut away readable as alpha 0.
      rt->beginWithClear(Color4F(0, 0, 0, 0));
      rt->drawNode(what.get());
      rt->end();
    }
  };
  auto rect = [](float x0, float x1, const Color4F& c) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect({x0, 0}, {x1, 568}, c);
    return d;
  };
  ClippingNode* outer = ClippingNode::create(rect(0, 200, Color4F(1, 1, 1, 1)));
  ClippingNode* inner = ClippingNode::create(rect(100, 320, Color4F(1, 1, 1, 1)));
  outer->addChild(inner);
  root->addChild(outer);
  // The first canvas is all green; the second holds a clip of its own (x < 16).
  Canvas* plain = new Canvas();
  // The count that new starts with is handed to the pool, and addChild keeps the node from then
  // on.
  plain->autorelease();
  plain->rt = RenderTexture::create(32, 32);
  ASSERT_NE(plain->rt, nullptr);
  plain->what = rect(0, 32, Color4F(0, 1, 0, 1));
  Canvas* clipped = new Canvas();
  clipped->autorelease();
  clipped->rt = RenderTexture::create(32, 32);
  ASSERT_NE(clipped->rt, nullptr);
  ClippingNode* own = ClippingNode::create(rect(0, 16, Color4F(1, 1, 1, 1)));
  own->addChild(rect(0, 32, Color4F(0, 0, 1, 1)));
  clipped->what = own;
  // The order is the point of the test: a canvas comes before each of the two rects, so each rect
  // is drawn just after the target was switched and must still be clipped to x 100 to 200.
  inner->addChild(plain);
  inner->addChild(rect(0, 320, Color4F(1, 0, 0, 1)));
  inner->addChild(clipped);
  DrawNode* last = rect(0, 320, Color4F(1, 1, 0, 0.5f));
  inner->addChild(last);
  // Several frames are drawn because clip state left over from one frame would only show in the
  // next.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(50, 100), kBlack)) << str(gl->at(50, 100));
    // Half-opaque yellow over red keeps red at 255 and lifts green to about 128, which proves that
    // both rects were drawn here.
    EXPECT_TRUE(near(gl->at(150, 100), Color4B(255, 128, 0, 255), 4)) << str(gl->at(150, 100));
    EXPECT_TRUE(near(gl->at(250, 100), kBlack)) << str(gl->at(250, 100));
    // Every clip that was opened must have been closed again by the end of the frame, or the depth
    // would grow from frame to frame.
    EXPECT_EQ(gl->getRenderer()->getClipDepth(), 0);
    EXPECT_TRUE(near(plain->rt->readPixel(4, 4), kGreen)) << str(plain->rt->readPixel(4, 4));
    EXPECT_TRUE(near(plain->rt->readPixel(60, 60), kGreen)) << str(plain->rt->readPixel(60, 60));
    EXPECT_TRUE(near(clipped->rt->readPixel(4, 4), kBlue)) << str(clipped->rt->readPixel(4, 4));
    // The canvas is 64 pixels wide and its clip ends at x 16 points, pixel 32, so pixel 60 must
    // still be as cleared.
    EXPECT_EQ(clipped->rt->readPixel(60, 4).a, 0) << str(clipped->rt->readPixel(60, 4));
  }
}

// Follows one picture through each way out of a canvas: single pixels, a block, files in two
// formats, and its sprite in the frame. The canvas is 64 x 32 points, 128 x 64 pixels, with the
// red half ending at pixel 64.
TEST_F(Drawing, RenderTextureReadBackSaveAndShow) {
  RenderTexture* rt = RenderTexture::create(64, 32);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->getPixelsWide(), 128);
  EXPECT_EQ(rt->getPixelsHigh(), 64);
  // A node that is not in any scene graph: red square in the left half.
  DrawNode* d = DrawNode::create();
  d->drawSolidRect({0, 0}, {32, 32}, Color4F(1, 0, 0, 1));
  rt->beginWithClear(Color4F(0, 0, 1, 1));
  rt->drawNode(d);
  rt->end();
  EXPECT_TRUE(near(rt->readPixel(10, 10), kRed)) << str(rt->readPixel(10, 10));
  EXPECT_TRUE(near(rt->readPixel(100, 50), kBlue)) << str(rt->readPixel(100, 50));
  // Eight pixels of four bytes make 32. The block starts at x 60 and crosses the colour edge at
  // 64, so byte 0 is the red of its first pixel and byte 30 the blue of its last.
  auto block = rt->readPixels(60, 0, 8, 1);
  ASSERT_EQ(block.size(), 32u);
  EXPECT_EQ(block[0], 255);          // x 60: red
  EXPECT_EQ(block[4 * 7 + 2], 255);  // x 67: blue
  // The same path is saved under two extensions, and the wide tolerance of 12 below allows for
  // JPEG's losses.
  for (const char* name : {"rt.png", "rt.jpg"}) {
    std::string path = gl->tempDir() + "/" + name;
    ASSERT_TRUE(rt->saveToFile(path)) << name;
    std::string bytes;
    ASSERT_TRUE(Image::readFile(path, bytes));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Image::decode(bytes, path, px, w, h));
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    // Saved top-down: the red square is at the left, over the whole height.
    auto rgba = [&](int x, int y) {
      const uint8_t* p = &px[((size_t)y * w + x) * 4];
      return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(rgba(10, 5), kRed, 12)) << name << str(rgba(10, 5));
    EXPECT_TRUE(near(rgba(100, 60), kBlue, 12)) << name << str(rgba(100, 60));
  }
  // Shown in the frame through its sprite.
  rt->setPosition(160, 300);
  root->addChild(rt);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(140, 300), kRed));
  EXPECT_TRUE(near(gl->at(180, 300), kBlue));
  EXPECT_TRUE(near(gl->at(200, 300), kBlack));
  // A single pixel comes from the last frame even while the canvas is bound: frame pixel
  // (100, 50) is background, the canvas's is blue.
  rt->begin();
  EXPECT_TRUE(near(gl->pixel(100, 50), kBlack)) << str(gl->pixel(100, 50));
  EXPECT_TRUE(near(gl->pixel(300, 600), kRed)) << str(gl->pixel(300, 600));
  EXPECT_TRUE(near(rt->readPixel(100, 50), kBlue)) << str(rt->readPixel(100, 50));
  rt->end();
}

TEST_F(Drawing, ProgressTimerRadialReverseAndBar) {
  Texture* white = gl->solidTexture("pw.png", 200, 200, kWhite);  // 100 x 100 points
  // Probes at 45, 135, 225 and 315 degrees clockwise from twelve o'clock, 30 points out.
  auto probe = [](int quarter, bool reverse) {
    float a = degToRad(45 + 90 * quarter);
    float sx = reverse ? -1.0f : 1.0f;
    return Vec2(160 + sx * std::sin(a) * 30, 300 + std::cos(a) * 30);
  };
  for (bool reverse : {false, true}) {
    for (float pct : {25.0f, 50.0f, 75.0f}) {
      ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
      t->setType(ProgressTimer::Type::Radial);
      t->setReverseDirection(reverse);
      t->setPercentage(pct);
      t->setPosition(160, 300);
      root->addChild(t);
      gl->draw(root);
      for (int q = 0; q < 4; ++q) {
        // Each probe sits in the middle of its quarter, at 12.5, 37.5, 62.5 and 87.5 percent of
        // the sweep, so 50 percent fills the first two and no probe lies on the moving edge.
        bool filled = (q + 0.5f) * 25 < pct;
        EXPECT_EQ(near(gl->at(probe(q, reverse)), kWhite), filled)
            << "reverse " << reverse << " pct " << pct << " quarter " << q;
      }
      root->removeChild(t);
    }
  }
  struct Bar {
    Vec2 midpoint, rate;
    float pct;
    Vec2 filled, empty;
  };
  // The timer covers 110..210 x 250..350.
  const Bar bars[] = {
      {{0, 0.5f}, {1, 0}, 25, {130, 300}, {140, 300}},
      {{1, 0.5f}, {1, 0}, 50, {190, 300}, {150, 300}},
      {{0.5f, 0}, {0, 1}, 75, {160, 320}, {160, 330}},
      {{0.5f, 0.5f}, {1, 0}, 50, {140, 300}, {130, 300}},
  };
  // The midpoint is where the bar grows from, and the rate names the axis that shrinks. From the
  // left, 25 percent covers x 110 to 135, so 130 is filled and 140 is empty. From the centre, 50
  // percent covers 135 to 185, growing both ways.
  for (const Bar& b : bars) {
    ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
    t->setType(ProgressTimer::Type::Bar);
    t->setMidpoint(b.midpoint);
    t->setBarChangeRate(b.rate);
    t->setPercentage(b.pct);
    t->setPosition(160, 300);
    root->addChild(t);
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(b.filled), kWhite)) << b.pct;
    EXPECT_TRUE(near(gl->at(b.empty), kBlack)) << b.pct;
    root->removeChild(t);
  }
  ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(white));
  // Values outside 0 to 100 are clamped when set: -20 reads back as 0 and 140 as 100.
  for (float p : {-20.0f, 140.0f}) {
    t->setPercentage(p);
    EXPECT_EQ(t->getPercentage(), clampf(p, 0, 100));
  }
}

TEST_F(Drawing, NineSliceKeepsCornersAndStretchesTheRest) {
  // 12 x 12 pixels at scale 2: 2-point corners red, edges green, centre blue.
  Texture* tex = gl->makeTexture("nine.png", 12, 12, [](int x, int y) {
    // Sorts a pixel into one of three columns and three rows of 4 pixels each. Outer in both
    // directions is a corner, the middle in both is the centre, and anything else is an edge.
    int cx = x < 4 ? 0 : (x < 8 ? 1 : 2), cy = y < 4 ? 0 : (y < 8 ? 1 : 2);
    if (cx != 1 && cy != 1) return kRed;
    if (cx == 1 && cy == 1) return kBlue;
    return kGreen;
  });
  // The rect is the part that stretches, in points. The picture is 6 x 6 points, so a 2 x 2 middle
  // leaves insets of 2 on every side.
  NineSlice* n = NineSlice::createWithTexture(tex, Rect(2, 2, 2, 2));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getInsetLeft(), 2);
  EXPECT_EQ(n->getInsetBottom(), 2);
  // The slice covers 50 to 150 by 100 to 160. Corners keep their 2 points, so (51, 101) is the
  // middle of one; if the whole picture were stretched, (100, 101) could still pass but the centre
  // would begin much further in.
  n->setPreferredSize(Size(100, 60));
  n->setAnchor(Vec2::ANCHOR_BOTTOM_LEFT);
  n->setPosition(50, 100);
  root->addChild(n);
  gl->draw(root);
  struct Probe {
    Vec2 p;
    Color4B c;
  };
  const Probe probes[] = {
      {{51, 101}, kRed},
      {{149, 101}, kRed},
      {{51, 159}, kRed},
      {{149, 159}, kRed},
      // The centre's 2 x 2 points stretch over 96 x 56: probe away from where it meets the edges.
      {{70, 120}, kBlue},
      {{100, 130}, kBlue},
      {{130, 140}, kBlue},
      {{100, 101}, kGreen},
      {{100, 159}, kGreen},
      {{51, 130}, kGreen},
      {{149, 130}, kGreen},
      {{151, 130}, kBlack},
  };
  // The tolerance is wide because stretching so few texels lets neighbouring colours bleed in
  // through filtering.
  for (const Probe& p : probes)
    EXPECT_TRUE(near(gl->at(p.p), p.c, 20)) << p.p.x << "," << p.p.y << " " << str(gl->at(p.p));
}

// The probes lie on both sides of each shape's edge: the dot of radius 10 ends at x 60, between 57
// and 62, and the segment of radius 5 ends at y 105, between 103 and 107. The point (203, 100) is
// past the segment's end but within its round cap.
TEST_F(Drawing, DrawNodeShapes) {
  DrawNode* d = DrawNode::create();
  d->drawDot({50, 50}, 10, Color4F(1, 0, 0, 1));
  d->drawSegment({100, 100}, {200, 100}, 5, Color4F(0, 1, 0, 1));
  d->drawPolygon({{200, 200}, {260, 200}, {230, 260}}, Color4F(0, 0, 1, 1), 2, Color4F(1, 1, 1, 1));
  root->addChild(d);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(50, 50), kRed));
  EXPECT_TRUE(near(gl->at(57, 50), kRed));
  EXPECT_TRUE(near(gl->at(62, 50), kBlack));
  EXPECT_TRUE(near(gl->at(150, 103), kGreen));
  EXPECT_TRUE(near(gl->at(150, 107), kBlack));
  EXPECT_TRUE(near(gl->at(203, 100), kGreen));  // round end
  EXPECT_TRUE(near(gl->at(230, 220), kBlue));
  EXPECT_TRUE(near(gl->at(230, 200), kWhite));  // border
  // Clearing drops the shapes while the node stays in the tree, so the next frame shows only the
  // background.
  d->clear();
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(50, 50), kBlack));
}

// Each step starts from what the one before left, so their order matters: the missing file has to
// leave the green picture and its size of 20 x 20 in place. The probe 8 points above the centre
// tells the sizes apart, as a sprite 10 points high reaches only 5 up and one 20 high reaches 10.
TEST_F(Drawing, SpriteTextureSetByFileResizesAndAMissingFileKeepsTheOld) {
  std::string red = gl->writePng("tr.png", 40, 20, [](int, int) { return kRed; });      // 20 x 10
  std::string green = gl->writePng("tg.png", 40, 40, [](int, int) { return kGreen; });  // 20 x 20
  Sprite* s = Sprite::create(red);
  ASSERT_NE(s, nullptr);
  s->setPosition(100, 100);
  root->addChild(s);
  struct Step {
    std::string file;
    bool loads;
    Size size;
    Color4B inside, above;  // at the centre, and 8 points above it
  };
  const Step steps[] = {
      {"", true, {20, 10}, kRed, kBlack},
      {green, true, {20, 20}, kGreen, kGreen},
      {gl->tempDir() + "/gone.png", false, {20, 20}, kGreen, kGreen},
      {red, true, {20, 10}, kRed, kBlack},
  };
  for (const Step& st : steps) {
    // The step without a file sets nothing and checks the sprite as it was created.
    if (!st.file.empty()) {
      EXPECT_EQ(s->setTexture(st.file), st.loads) << st.file;
    }
    EXPECT_EQ(s->getContentSize(), st.size) << st.file;
    gl->draw(root);
    EXPECT_TRUE(near(gl->at(100, 100), st.inside)) << st.file << " " << str(gl->at(100, 100));
    EXPECT_TRUE(near(gl->at(100, 108), st.above)) << st.file << " " << str(gl->at(100, 108));
  }
}
