// Batching, programs and textures on real GL.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/support/AllocCount.h"
#include "engine/base/Log.h"
#include "engine/draw/ClippingNode.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/GlResource.h"
#include "engine/render/Program.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "support/GLTestStage.h"
#include "support/LogCapture.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

using support::LogCapture;

namespace {

const char* kVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() { gl_Position = u_projection * a_position; v_texCoord = a_texCoord; }
)";

const char* kTintFrag = R"(
uniform vec4 u_tint;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = u_tint * texture2D(u_texture, v_texCoord).a; }
)";

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 960, 2.0f);
    ASSERT_TRUE(gl->ok());
    root = Node::create();
    root->retain();
  }
  void TearDown() override {
    root->release();
    gl.reset();
  }
  std::unique_ptr<GLTestStage> gl;
  Node* root = nullptr;
};

}  // namespace

TEST_F(RendererTest, DrawCallsFollowSharedState) {
  Texture* a = gl->solidTexture("a.png", 4, 4, Color4B(255, 0, 0, 255));
  Texture* b = gl->solidTexture("b.png", 4, 4, Color4B(0, 255, 0, 255));
  struct Case {
    const char* name;
    int sprites;
    // Which texture and blend sprite i uses.
    bool (*useB)(int);
    bool (*additive)(int);
    bool stacked;  // all on one point, so that order matters
    unsigned calls;
    unsigned textures;     // distinct ones drawn from
    float clearAlpha = 1;  // below 1 the frame is not opaque, so additive draws keep their blend
  };
  const Case cases[] = {
      {"one texture", 2000, [](int) { return false; }, [](int) { return false; }, false, 1, 1},
      {"two runs", 600, [](int i) { return i >= 300; }, [](int) { return false; }, false, 2, 2},
      // Apart, order does not show: each state goes out once.
      {"alternating apart", 40, [](int i) { return i % 2 == 1; }, [](int) { return false; }, false,
       2, 2},
      {"alternating stacked", 40, [](int i) { return i % 2 == 1; }, [](int) { return false; }, true,
       40, 2},
      {"blend apart", 30, [](int) { return false; }, [](int i) { return i == 10; }, false, 2, 1,
       0.5f},
      {"blend breaks a stacked run", 30, [](int) { return false; }, [](int i) { return i == 10; },
       true, 3, 1, 0.5f},
      // On an opaque frame the additive one goes out with the rest.
      {"additive on an opaque frame, apart", 30, [](int) { return false; },
       [](int i) { return i == 10; }, false, 1, 1},
      {"additive on an opaque frame, stacked", 30, [](int) { return false; },
       [](int i) { return i == 10; }, true, 1, 1},
      // More vertices than 16-bit indices reach: split, nothing lost.
      {"past the index range", 20000, [](int) { return false; }, [](int) { return false; }, false,
       2, 1},
  };
  gl->draw(root);  // the uploads of a and b count in this frame
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    for (int i = 0; i < c.sprites; ++i) {
      Sprite* s = Sprite::createWithTexture(c.useB(i) ? b : a);
      if (c.stacked)
        s->setPosition(100, 100);
      else
        s->setPosition((float)(i * 7 % 320), (float)(i * 13 % 480));
      s->setRotation((float)(i % 360));
      if (c.additive(i)) s->setBlendFunc(BlendFunc::ADDITIVE);
      layer->addChild(s);
    }
    root->addChild(layer);
    gl->draw(root, Color4F(0, 0, 0, c.clearAlpha));
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), c.calls);
    EXPECT_EQ(gl->getRenderer()->getLastFrameStats().drawCalls, c.calls);
    EXPECT_EQ(gl->getRenderer()->getLastFrameStats().texturesBound, c.textures);
    EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, 0u);
    EXPECT_EQ(gl->getRenderer()->getVerticesDrawn(), (size_t)c.sprites * 4);
    // The last one drawn stays on top.
    if (c.stacked && !c.additive(c.sprites - 1)) {
      EXPECT_TRUE(near(gl->at(100, 100),
                       c.useB(c.sprites - 1) ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255)))
          << str(gl->at(100, 100));
    }
    root->removeChild(layer);
  }
  // A picture loaded between two frames is the next frame's upload.
  Sprite* fresh =
      Sprite::createWithTexture(gl->solidTexture("c.png", 4, 8, Color4B(0, 0, 255, 255)));
  root->addChild(fresh);
  gl->draw(root);
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, 1u);
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().uploadedBytes, 4u * 8 * 4);
  gl->draw(root);
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, 0u);
  root->removeChild(fresh);
}

// A normal, an additive and a normal sprite of one picture stacked on a point: the additive one
// joins the normal ones only where the target's alpha is 1 everywhere, and every target ends
// with the pixel the three blends give one after another.
TEST_F(RendererTest, AdditiveDrawsJoinOnlyWhereTheAlphaStaysOne) {
  const Color4B straight(200, 60, 20, 100);
  Texture* t = gl->solidTexture("glow.png", 8, 8, straight);
  const float a = straight.a / 255.0f;
  const float src[4] = {std::round(straight.r * a) / 255, std::round(straight.g * a) / 255,
                        std::round(straight.b * a) / 255, a};
  auto expected = [&](const Color4F& clear) {
    float d[4] = {clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a};
    auto normal = [&] {
      for (float& c : d) c = src[&c - d] + c * (1 - src[3]);
    };
    normal();
    for (int i = 0; i < 4; ++i) d[i] = std::min(1.0f, d[i] + src[i]);
    normal();
    return Color4B((uint8_t)std::lround(d[0] * 255), (uint8_t)std::lround(d[1] * 255),
                   (uint8_t)std::lround(d[2] * 255), (uint8_t)std::lround(d[3] * 255));
  };
  auto stack = [&](Node* into, Vec2 at) {
    for (bool additive : {false, true, false}) {
      Sprite* s = Sprite::createWithTexture(t);
      s->setPosition(at);
      if (additive) s->setBlendFunc(BlendFunc::ADDITIVE);
      into->addChild(s);
    }
  };
  struct Case {
    const char* name;
    float clearAlpha;
    bool lowerFirst;   // a sprite drawn first (elsewhere) replaces the target's alpha with its own
    bool intoTexture;  // drawn into a render texture, read back from it
    unsigned calls;
  };
  const Case cases[] = {
      {"opaque frame", 1, false, false, 1},
      {"translucent frame", 0.5f, false, false, 3},
      {"opaque frame, alpha lowered first", 1, true, false, 4},
      {"render texture cleared transparent", 0, false, true, 3},
      {"render texture cleared opaque", 1, false, true, 1},
  };
  gl->draw(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Color4F clear(0, 0, 0.2f, c.clearAlpha);
    Node* layer = Node::create();
    if (c.lowerFirst) {
      Sprite* s = Sprite::createWithTexture(t);
      s->setBlendFunc(BlendFunc::DISABLE);
      s->setPosition(20, 20);
      layer->addChild(s);
    }
    Color4B got;
    unsigned calls = 0;
    if (c.intoTexture) {
      RenderTexture* rt = RenderTexture::create(32, 32);
      ASSERT_NE(rt, nullptr);
      stack(layer, Vec2(16, 16));
      rt->beginWithClear(clear);
      rt->drawNode(layer);
      rt->end();
      got = rt->readPixel(32, 32);
      gl->draw(root);
      calls = gl->getRenderer()->getLastFrameStats().drawCalls;
    } else {
      stack(layer, Vec2(100, 100));
      root->addChild(layer);
      gl->draw(root, clear);
      got = gl->at(100, 100);
      calls = gl->getRenderer()->getLastFrameDrawCalls();
      root->removeChild(layer);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(near(got, expected(clear), 2)) << str(got) << " against " << str(expected(clear));
  }
}

// A draw that joins an earlier batch widens it: a later draw stacked on the joined one then
// cannot go out in a batch before it. Three pictures lie apart, one each; then the second and
// the first are drawn on one point, in that order, so the first's colour is on top there.
TEST_F(RendererTest, JoinedBatchesGrowSoLaterDrawsStayOnTop) {
  const Color4B colours[3] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255),
                              Color4B(0, 0, 255, 255)};
  Texture* t[3] = {gl->solidTexture("s0.png", 8, 8, colours[0]),
                   gl->solidTexture("s1.png", 8, 8, colours[1]),
                   gl->solidTexture("s2.png", 8, 8, colours[2])};
  struct Draw {
    int texture;
    Vec2 at;
    bool additive = false;
  };
  const Vec2 p(100, 200);
  // The three apart, then two on p.
  auto apart = [&](int under, int over) {
    return std::vector<Draw>{{0, {40, 40}}, {1, {100, 40}}, {2, {160, 40}}, {under, p}, {over, p}};
  };
  struct Case {
    const char* name;
    std::vector<Draw> draws;
  };
  const Case cases[] = {
      {"second then first", apart(1, 0)},
      {"third then first", apart(2, 0)},
      {"third then second", apart(2, 1)},
      // The batch of 0 grows by a sprite continuing it; what is drawn on that sprite later must
      // not go back to the batch of 2 before it.
      {"over a sprite that continued the latest batch", {{2, p}, {0, {40, 40}}, {0, p}, {2, p}}},
      // As above, with an additive sprite (on the opaque frame) joining the batch of 0 after it.
      {"over a sprite that continued a batch another joined later",
       {{2, {300, 300}}, {0, {40, 40}}, {0, p}, {0, {40, 100}, true}, {2, p}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    for (const Draw& d : c.draws) {
      Sprite* s = Sprite::createWithTexture(t[d.texture]);
      s->setPosition(d.at);
      if (d.additive) s->setBlendFunc(BlendFunc::ADDITIVE);
      layer->addChild(s);
    }
    root->addChild(layer);
    gl->draw(root);
    // The last one drawn shows where it lies.
    const Draw& last = c.draws.back();
    EXPECT_TRUE(near(gl->at(last.at), colours[last.texture]))
        << str(gl->at(last.at)) << " against " << str(colours[last.texture]);
    root->removeChild(layer);
  }
}

// What the renderer assumes of the target's alpha decides whether an additive draw may go out
// under another blend. A first draw under each blend the warm-up knows (and the replacing one)
// lies under a normal, an additive and a normal sprite; every channel, alpha included, must be
// what the blends give one after another. A render texture begun without a clear keeps what
// it held, so an additive draw there must add to its alpha too.
TEST_F(RendererTest, AdditiveDrawsLeaveTheAlphaTheBlendsGive) {
  const Color4B straight(200, 60, 20, 100);
  Texture* t = gl->solidTexture("ab.png", 8, 8, straight);
  const float a = straight.a / 255.0f;
  const float src[4] = {std::round(straight.r * a) / 255, std::round(straight.g * a) / 255,
                        std::round(straight.b * a) / 255, a};
  // GL's blend, by factor, for a source and destination in [0, 1].
  auto factor = [](unsigned f, const float* s, const float* d, int ch) -> float {
    switch (f) {
      case GL_ZERO:
        return 0;
      case GL_ONE:
        return 1;
      case GL_SRC_COLOR:
        return s[ch];
      case GL_ONE_MINUS_SRC_COLOR:
        return 1 - s[ch];
      case GL_SRC_ALPHA:
        return s[3];
      case GL_ONE_MINUS_SRC_ALPHA:
        return 1 - s[3];
      case GL_DST_ALPHA:
        return d[3];
      case GL_ONE_MINUS_DST_ALPHA:
        return 1 - d[3];
      default:
        ADD_FAILURE() << "no such factor " << f;
        return 0;
    }
  };
  auto blendInto = [&](float* d, const BlendFunc& b) {
    float out[4];
    for (int ch = 0; ch < 4; ++ch)
      out[ch] =
          std::min(1.0f, src[ch] * factor(b.src, src, d, ch) + d[ch] * factor(b.dst, src, d, ch));
    std::copy(out, out + 4, d);
  };
  auto bytes = [](const float* d) {
    return Color4B((uint8_t)std::lround(d[0] * 255), (uint8_t)std::lround(d[1] * 255),
                   (uint8_t)std::lround(d[2] * 255), (uint8_t)std::lround(d[3] * 255));
  };
  const BlendFunc stack[3] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ADDITIVE,
                              BlendFunc::ALPHA_PREMULTIPLIED};
  struct Case {
    const char* name;
    BlendFunc first;
  };
  const Case cases[] = {
      {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED},
      {"additive", BlendFunc::ADDITIVE},
      {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED},
      {"straight additive", BlendFunc{GL_SRC_ALPHA, GL_ONE}},
      {"replacing", BlendFunc::DISABLE},
  };
  gl->draw(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    Sprite* first = Sprite::createWithTexture(t);
    first->setBlendFunc(c.first);
    first->setPosition(100, 100);
    layer->addChild(first);
    for (const BlendFunc& b : stack) {
      Sprite* s = Sprite::createWithTexture(t);
      s->setBlendFunc(b);
      s->setPosition(100, 100);
      layer->addChild(s);
    }
    root->addChild(layer);
    gl->draw(root, Color4F(0, 0, 0.2f, 1));
    float d[4] = {0, 0, 0.2f, 1};
    blendInto(d, c.first);
    for (const BlendFunc& b : stack) blendInto(d, b);
    EXPECT_TRUE(near(gl->at(100, 100), bytes(d), 2))
        << str(gl->at(100, 100)) << " against " << str(bytes(d));
    root->removeChild(layer);
  }

  // A render texture cleared transparent in one frame, then begun without a clear in the next.
  SCOPED_TRACE("render texture begun without a clear");
  RenderTexture* rt = RenderTexture::create(32, 32);
  ASSERT_NE(rt, nullptr);
  rt->retain();
  rt->beginWithClear(Color4F(0, 0, 0, 0));
  rt->end();
  gl->draw(root);
  Node* layer = Node::create();
  Sprite* s = Sprite::createWithTexture(t);
  s->setBlendFunc(BlendFunc::ADDITIVE);
  s->setPosition(16, 16);
  layer->addChild(s);
  rt->begin();
  rt->drawNode(layer);
  rt->end();
  float d[4] = {0, 0, 0, 0};
  blendInto(d, BlendFunc::ADDITIVE);
  const Color4B got = rt->readPixel(32, 32);
  EXPECT_TRUE(near(got, bytes(d), 2)) << str(got) << " against " << str(bytes(d));
  // An opaque clear of a part of it leaves the rest as it was: still transparent there.
  SCOPED_TRACE("render texture cleared opaque in a part");
  rt->beginWithClear(Color4F(0, 0, 0, 0));
  gl->getRenderer()->setScissor(Rect(0, 0, 8, 8));
  gl->getRenderer()->clear(Color4F(0, 0, 0, 1));
  gl->getRenderer()->resetScissor();
  rt->drawNode(layer);
  rt->end();
  const Color4B partly = rt->readPixel(32, 32);
  EXPECT_TRUE(near(partly, bytes(d), 2)) << str(partly) << " against " << str(bytes(d));
  EXPECT_EQ(rt->readPixel(4, 4).a, 255);
  gl->draw(root);
  rt->release();
}

// Submissions that cannot change a pixel go nowhere, and a clip that marks nothing flushes
// nothing, so two sprites of one picture around them go out together; what can change a pixel
// stays.
TEST_F(RendererTest, InvisibleDrawsAndEmptyClipsLeaveRunsWhole) {
  Texture* a = gl->solidTexture("ra.png", 8, 8, Color4B(255, 0, 0, 255));
  Texture* b = gl->solidTexture("rb.png", 8, 8, Color4B(0, 0, 255, 255));
  enum Middle {
    Transparent,
    TransparentReplacing,
    OffTarget,
    ScaledToNothing,
    TransparentCustom,
    EmptyInvertedClip,
    EmptyClip,
    MarkedClip
  };
  struct Case {
    const char* name;
    Middle middle;  // what is drawn, apart, between two stacked sprites of a
    unsigned calls;
    bool middleShows;  // b's blue where it lies
  };
  const Case cases[] = {
      {"fully transparent", Transparent, 1, false},
      // The replacing blend writes its transparent black: it draws.
      {"fully transparent, replacing", TransparentReplacing, 2, false},
      {"outside the target", OffTarget, 1, false},
      {"scaled to nothing on one axis", ScaledToNothing, 1, false},
      // A custom program may not use the vertex colour at all: it draws.
      {"fully transparent, custom program", TransparentCustom, 2, true},
      {"inside an inverted clip with an empty stencil", EmptyInvertedClip, 2, true},
      {"inside a clip with an empty stencil", EmptyClip, 1, false},
      // The stencil is drawn too, and the sprites around the clip cannot meet.
      {"inside a clip with a stencil", MarkedClip, 4, true},
  };
  Program* tint = Program::createWithSource(kVert, kTintFrag, "tint blue");
  ASSERT_NE(tint, nullptr);
  tint->setUniform("u_tint", 0, 0, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    Sprite* under = Sprite::createWithTexture(a);
    under->setPosition(100, 100);
    layer->addChild(under);
    Sprite* mid = Sprite::createWithTexture(b);
    mid->setScale(4);  // 16 points
    if (c.middle == ScaledToNothing) mid->setScaleY(0);
    mid->setPosition(c.middle == OffTarget ? 400 : 200, 100);
    if (c.middle == Transparent || c.middle == TransparentReplacing ||
        c.middle == TransparentCustom)
      mid->setOpacity(0);
    if (c.middle == TransparentCustom) mid->setProgram(tint);
    if (c.middle == TransparentReplacing) mid->setBlendFunc(BlendFunc::DISABLE);
    if (c.middle == EmptyInvertedClip || c.middle == EmptyClip || c.middle == MarkedClip) {
      Node* stencil = Node::create();
      if (c.middle == MarkedClip) {
        Sprite* mark = Sprite::createWithTexture(a);
        mark->setScale(10);
        mark->setPosition(200, 100);
        stencil->addChild(mark);
      }
      ClippingNode* clip = ClippingNode::create(stencil);
      clip->setInverted(c.middle == EmptyInvertedClip);
      clip->addChild(mid);
      layer->addChild(clip);
    } else {
      layer->addChild(mid);
    }
    Sprite* over = Sprite::createWithTexture(a);
    over->setPosition(100, 100);
    layer->addChild(over);
    root->addChild(layer);
    gl->draw(root);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), c.calls);
    EXPECT_EQ(gl->getRenderer()->getClipDepth(), 0);
    EXPECT_TRUE(near(gl->at(100, 100), Color4B(255, 0, 0, 255))) << str(gl->at(100, 100));
    EXPECT_EQ(near(gl->at(200, 100), Color4B(0, 0, 255, 255)), c.middleShows)
        << str(gl->at(200, 100));
    root->removeChild(layer);
  }
}

// Sprites written one after another into one batch outgrow its storage several times (1,000
// sprites, 4,000 vertices): every one written before a growth still draws, in its place and
// colour.
TEST_F(RendererTest, ABatchOutgrowingItsStorageKeepsEveryQuad) {
  Texture* white = gl->solidTexture("white.png", 4, 4, Color4B(255, 255, 255, 255));
  const int cols = 25, rows = 40;
  auto colour = [](int i) {
    return Color3B((uint8_t)(i * 37), (uint8_t)(i * 91 / 4), (uint8_t)(255 - i % 200));
  };
  auto centre = [&](int i) { return Vec2(6.0f + 12 * (i % cols), 6.0f + 12 * (i / cols)); };
  Node* layer = Node::create();
  for (int i = 0; i < cols * rows; ++i) {
    Sprite* s = Sprite::createWithTexture(white);
    s->setPosition(centre(i));
    s->setColor(colour(i));
    layer->addChild(s);
  }
  root->addChild(layer);
  gl->draw(root);
  EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), 1u);
  const std::vector<uint8_t> frame = gl->getRenderer()->readFrame();
  const int w = gl->getRenderer()->getFramePixelsWide();
  int wrong = 0, first = -1;
  for (int i = 0; i < cols * rows; ++i) {
    const Vec2 at = centre(i) * 2;
    const uint8_t* p = &frame[((size_t)at.y * w + (size_t)at.x) * 4];
    const Color3B c = colour(i);
    if (p[0] != c.r || p[1] != c.g || p[2] != c.b) {
      if (first < 0) first = i;
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "the first wrong one is sprite " << first;
  root->removeChild(layer);
}

// A transparent sprite that would continue the latest batch is dropped like any other: its
// vertices are not drawn, and the batch does not grow over it, so that a later sprite of an
// earlier batch still joins that batch across it.
TEST_F(RendererTest, TransparentQuadsContinuingABatchAreDropped) {
  Texture* a = gl->solidTexture("ta.png", 8, 8, Color4B(255, 0, 0, 255));
  Texture* b = gl->solidTexture("tb.png", 8, 8, Color4B(0, 0, 255, 255));
  struct Case {
    const char* name;
    uint8_t opacity;  // of the a sprite stacked on the first b
    unsigned calls;
    size_t vertices;
    Color4B at200;
  };
  const Case cases[] = {
      {"transparent", 0, 2, 12, Color4B(0, 0, 255, 255)},
      // Any colour at all draws, and then the last b must wait for it.
      {"nearly transparent", 1, 3, 16, Color4B(0, 0, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    auto add = [&](Texture* t, float x, uint8_t opacity) {
      Sprite* s = Sprite::createWithTexture(t);
      s->setPosition(x, 100);
      s->setOpacity(opacity);
      layer->addChild(s);
    };
    add(b, 200, 255);
    add(a, 100, 255);
    add(a, 200, c.opacity);  // joins the batch of the a just before
    add(b, 200, 255);
    root->addChild(layer);
    gl->draw(root);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), c.calls);
    EXPECT_EQ(gl->getRenderer()->getVerticesDrawn(), c.vertices);
    EXPECT_TRUE(near(gl->at(100, 100), Color4B(255, 0, 0, 255))) << str(gl->at(100, 100));
    EXPECT_TRUE(near(gl->at(200, 100), c.at200)) << str(gl->at(200, 100));
    root->removeChild(layer);
  }
}

// An opaque colour over the whole target, drawn first after the clear, is the clear in its
// colour: no draw call, the same pixels. Anything less (translucent, short of an edge, turned,
// not first) is drawn. What follows draws as before, on the frame and in a render target.
TEST_F(RendererTest, AnOpaqueColourOverTheWholeTargetFirstIsItsClear) {
  Texture* red = gl->solidTexture("clear-red.png", 8, 8, Color4B(255, 0, 0, 255));
  const Color4B tint(29, 37, 50, 255), black(0, 0, 0, 255);
  const Color4B faint(uint8_t(29 * 254 / 255), uint8_t(37 * 254 / 255), uint8_t(50 * 254 / 255),
                      255);
  struct Case {
    const char* name;
    float x, y, w, h, rotation;  // the colour's rectangle, turned about the target's middle
    uint8_t opacity;
    bool spriteFirst;  // a sprite drawn before the colour
    unsigned calls;    // the colour and the sprite over it
    Color4B middle, corner, rightEdge;
  };
  const Case cases[] = {
      {"the whole target", 0, 0, 320, 480, 0, 255, false, 1, tint, tint, tint},
      {"larger than the target", -10, -20, 350, 520, 0, 255, false, 1, tint, tint, tint},
      {"translucent", 0, 0, 320, 480, 0, 254, false, 2, faint, faint, faint},
      {"a point short of the right edge", 0, 0, 319, 480, 0, 255, false, 2, tint, tint, black},
      // Its bounds cover the target, its corners do not.
      {"turned", -90, -10, 500, 500, 45, 255, false, 2, tint, black, tint},
      {"after a sprite", 0, 0, 320, 480, 0, 255, true, 3, tint, tint, tint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* layer = Node::create();
    if (c.spriteFirst) {
      Sprite* under = Sprite::createWithTexture(red);
      under->setPosition(160, 300);
      layer->addChild(under);
    }
    Node* turn = Node::create();
    turn->setPosition(160, 240);
    turn->setRotation(c.rotation);
    ColorLayer* colour = ColorLayer::create(tint, c.w, c.h);
    colour->setPosition(c.x - 160, c.y - 240);
    colour->setOpacity(c.opacity);
    turn->addChild(colour);
    layer->addChild(turn);
    Sprite* over = Sprite::createWithTexture(red);
    over->setPosition(100, 100);
    layer->addChild(over);
    root->addChild(layer);
    gl->draw(root);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), c.calls);
    EXPECT_EQ(str(gl->at(Vec2(160, 300))), str(c.middle));
    EXPECT_EQ(str(gl->at(Vec2(1, 1))), str(c.corner));
    EXPECT_EQ(str(gl->at(Vec2(319.5f, 300))), str(c.rightEdge));
    EXPECT_TRUE(near(gl->at(100, 100), Color4B(255, 0, 0, 255))) << str(gl->at(100, 100));
    root->removeChild(layer);
  }
  // In a render target cleared transparent: the colour is its clear there too.
  RefPtr<RenderTexture> canvas(RenderTexture::create(320, 480));
  ASSERT_TRUE(canvas);
  RefPtr<ColorLayer> colour(ColorLayer::create(tint, 320, 480));
  gl->getRenderer()->beginFrame(Rect(0, 0, 320, 480));
  canvas->beginWithClear(Color4F(0, 0, 0, 0));
  canvas->drawNode(colour.get());
  const unsigned calls = gl->getRenderer()->getDrawCalls();
  canvas->end();
  gl->getRenderer()->endFrame();
  EXPECT_EQ(calls, 0u);
  EXPECT_EQ(str(canvas->readPixel(10, 10)), str(tint));
  EXPECT_EQ(str(canvas->readPixel(630, 950)), str(tint));
}

// A texture's pixels changed in the middle of a frame: draws already pending from it show the
// old pixels, later ones the new, and draws from other textures still batch across the change.
TEST_F(RendererTest, PixelUpdatesFlushOnlyTheirOwnTexture) {
  struct Updater : Node {
    Texture* target = nullptr;
    Color4B to;
    void draw(Renderer*, const AffineTransform&) override {
      std::vector<Color4B> px(8 * 8, to);
      target->updateRegion(0, 0, 8, 8, px.data());
    }
  };
  struct Case {
    const char* name;
    bool updateTheDrawnOne;
    unsigned calls;
  };
  for (const Case& c : {Case{"another texture", false, 1}, Case{"the drawn texture", true, 2}}) {
    SCOPED_TRACE(c.name);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    Texture* drawn = gl->solidTexture(std::string("u1") + c.name + ".png", 8, 8, red);
    Texture* other = gl->solidTexture(std::string("u2") + c.name + ".png", 8, 8, red);
    Node* layer = Node::create();
    Sprite* first = Sprite::createWithTexture(drawn);
    first->setPosition(50, 50);
    layer->addChild(first);
    auto* update = new Updater();
    update->autorelease();
    update->target = c.updateTheDrawnOne ? drawn : other;
    update->to = green;
    layer->addChild(update);
    Sprite* second = Sprite::createWithTexture(drawn);
    second->setPosition(150, 50);
    layer->addChild(second);
    root->addChild(layer);
    gl->draw(root);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), c.calls);
    EXPECT_TRUE(near(gl->at(50, 50), red)) << str(gl->at(50, 50));
    EXPECT_TRUE(near(gl->at(150, 50), c.updateTheDrawnOne ? green : red)) << str(gl->at(150, 50));
    root->removeChild(layer);
  }
}

// Clips nested past the stencil's eight bits are ignored: their content draws as if unclipped,
// and their stencil is never shown.
TEST_F(RendererTest, ClipsPastTheStencilBitsShowContentNotStencil) {
  Texture* mark = gl->solidTexture("mark.png", 8, 8, Color4B(255, 0, 0, 255));
  Texture* fill = gl->solidTexture("fill.png", 8, 8, Color4B(0, 255, 0, 255));
  LogCapture log;
  Node* parent = root;
  for (int depth = 1; depth <= 9; ++depth) {
    // Each stencil covers the middle; the ninth's also covers (200, 100), where nothing else is.
    Node* stencil = Node::create();
    Sprite* s = Sprite::createWithTexture(mark);
    s->setScale(10);
    s->setPosition(depth == 9 ? 200 : 100, 100);
    stencil->addChild(s);
    ClippingNode* clip = ClippingNode::create(stencil);
    parent->addChild(clip);
    parent = clip;
  }
  Sprite* content = Sprite::createWithTexture(fill);
  content->setScale(4);
  content->setPosition(100, 100);
  parent->addChild(content);
  gl->draw(root);
  EXPECT_TRUE(log.has("deeper than 8"));
  EXPECT_TRUE(near(gl->at(100, 100), Color4B(0, 255, 0, 255))) << str(gl->at(100, 100));
  EXPECT_TRUE(near(gl->at(200, 100), Color4B(0, 0, 0, 255))) << str(gl->at(200, 100));
  EXPECT_EQ(gl->getRenderer()->getClipDepth(), 0);
}

TEST_F(RendererTest, ShaderErrorsAreReportedNotFatal) {
  struct Case {
    const char* name;
    std::string vertex, fragment;
    const char* logged;
  };
  const Case cases[] = {
      {"fragment syntax", kVert, "void main() { gl_FragColor = vec4(1.0) }",
       "fragment shader failed"},
      {"vertex type error", "attribute vec4 a_position; void main() { gl_Position = 1; }",
       "void main() { gl_FragColor = vec4(1.0); }", "vertex shader failed"},
      {"link: varying never written",
       "attribute vec4 a_position; void main() { gl_Position = a_position; }",
       "varying vec4 v_missing; void main() { gl_FragColor = v_missing; }", "failed to link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Program* p = Program::createWithSource(c.vertex, c.fragment, "broken");
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(log.has(c.logged)) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.has("broken"));
    // The shader's own log comes with it: more than our sentence.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_GT(log.lines[0].size(),
              std::string("render: program broken: fragment shader failed to compile: ").size());
  }
  LogCapture log;
  EXPECT_EQ(Program::createWithFiles(gl->tempDir() + "/none.vsh", gl->tempDir() + "/none.fsh"),
            nullptr);
  EXPECT_TRUE(log.has("none.vsh"));
  // The renderer still draws afterwards.
  Sprite* s =
      Sprite::createWithTexture(gl->solidTexture("w.png", 8, 8, Color4B(255, 255, 255, 255)));
  s->setPosition(50, 50);
  root->addChild(s);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(50, 50), Color4B(255, 255, 255, 255)));
}

TEST_F(RendererTest, CustomProgramsFromSourceAndFilesWithUniforms) {
  Texture* white = gl->solidTexture("w.png", 8, 8, Color4B(255, 255, 255, 255));
  // Written without a precision line: it is added.
  Program* fromSource = Program::createWithSource(kVert, kTintFrag, "tint");
  ASSERT_NE(fromSource, nullptr);
  EXPECT_TRUE(fromSource->usesProjection());
  EXPECT_TRUE(fromSource->usesTexture());
  std::string vf = gl->tempDir() + "/tint.vsh", ff = gl->tempDir() + "/tint.fsh";
  {
    FILE* f = fopen(vf.c_str(), "w");
    fputs(kVert, f);
    fclose(f);
    f = fopen(ff.c_str(), "w");
    fputs(kTintFrag, f);
    fclose(f);
  }
  Program* fromFiles = Program::createWithFiles(vf, ff);
  ASSERT_NE(fromFiles, nullptr);

  Sprite* a = Sprite::createWithTexture(white);
  Sprite* b = Sprite::createWithTexture(white);
  Sprite* c = Sprite::createWithTexture(white);
  a->setPosition(40, 40);
  b->setPosition(80, 40);
  c->setPosition(120, 40);
  a->setProgram(fromSource);
  b->setProgram(fromFiles);
  c->setProgram(fromSource);
  c->setColor(Color3B(255, 0, 0));
  for (Sprite* s : {a, b, c}) root->addChild(s);
  fromSource->setUniform("u_tint", 0, 1, 0, 1);
  fromFiles->setUniform("u_tint", 0, 0, 1, 1);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(40, 40), Color4B(0, 255, 0, 255))) << str(gl->at(40, 40));
  EXPECT_TRUE(near(gl->at(80, 40), Color4B(0, 0, 255, 255))) << str(gl->at(80, 40));
  // The custom program ignores vertex colour.
  EXPECT_TRUE(near(gl->at(120, 40), Color4B(0, 255, 0, 255)));
  // Restoring the standard program brings the node's colour back.
  c->setProgram(nullptr);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(120, 40), Color4B(255, 0, 0, 255)));
}

TEST_F(RendererTest, TexturesArePremultipliedAndScaled) {
  struct Case {
    float scale;
    int pixels;
    float points;
  };
  for (const Case& c : {Case{1, 10, 10}, Case{2, 10, 5}, Case{2, 2, 1}}) {
    TextureCache::instance().setContentScale(c.scale);
    Texture* t = gl->solidTexture(
        "s" + std::to_string(c.pixels) + "_" + std::to_string((int)c.scale) + ".png", c.pixels,
        c.pixels, Color4B(255, 255, 255, 255));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize().width, c.points);
    EXPECT_EQ(Sprite::createWithTexture(t)->getContentSize().height, c.points);
  }
  TextureCache::instance().setContentScale(2);
  // Half-transparent red over black: premultiplied, so it darkens rather than stays bright.
  Texture* t = gl->solidTexture("half.png", 8, 8, Color4B(255, 0, 0, 128));
  Sprite* s = Sprite::createWithTexture(t);
  s->setPosition(100, 100);
  root->addChild(s);
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(100, 100), Color4B(128, 0, 0, 255), 3)) << str(gl->at(100, 100));
  // The same name comes from the cache; a missing or malformed file is logged, no texture.
  EXPECT_EQ(TextureCache::instance().addImage(t->getKey()), t);
  LogCapture log;
  EXPECT_EQ(TextureCache::instance().addImage(gl->tempDir() + "/missing.png"), nullptr);
  EXPECT_TRUE(log.has("missing.png"));
  std::string bad = gl->tempDir() + "/bad.png";
  FILE* f = fopen(bad.c_str(), "w");
  fputs("not a png", f);
  fclose(f);
  EXPECT_EQ(Sprite::create(bad), nullptr);
  EXPECT_TRUE(log.has("bad.png"));
}

// A picture drawn texel for pixel at a pixel-aligned spot shows its texels exactly under linear
// filtering, wherever on the target it lies: its corners are placed without rounding, so every
// pixel centre samples a texel centre. A checker of hard edges shows a corner off by a fraction.
TEST_F(RendererTest, PixelAlignedPicturesShowTheirTexelsAnywhere) {
  const int n = 8;
  auto texel = [](int x, int y) {
    return Color4B((x + y) % 2 ? 255 : 0, (uint8_t)(x * 32), (uint8_t)(y * 32), 255);
  };
  Texture* t = gl->makeTexture("checker.png", n, n, texel);
  ASSERT_NE(t, nullptr);
  t->setAntiAlias(true);
  // Centres in points (2 pixels each) on a 320 x 480 world, near and far from its middle.
  const Vec2 spots[] = {{160, 240},    {10, 10},      {101.5f, 37}, {203, 411.5f},
                        {287.5f, 463}, {313, 251.5f}, {59, 347.5f}};
  for (const Vec2& at : spots) {
    SCOPED_TRACE(formatString("at %.1f, %.1f", at.x, at.y));
    Node* tree = Node::create();
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(at);
    tree->addChild(s);
    gl->draw(tree);
    // The picture's bottom-left pixel; its top row is the texture's first.
    const int x0 = (int)(at.x * 2) - n / 2, y0 = (int)(at.y * 2) - n / 2;
    int wrong = 0;
    std::string first;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const Color4B want = texel(i, n - 1 - j), got = gl->pixel(x0 + i, y0 + j);
        if (near(got, want, 1)) continue;
        if (!wrong++)
          first = "pixel " + std::to_string(i) + "," + std::to_string(j) + " " + str(got) +
                  " for " + str(want);
      }
    EXPECT_EQ(wrong, 0) << first;
  }
}

namespace {

// Submits solid quads and triangles straight to the renderer, all of one state, so that they
// share one batch. Each piece draws its earlier shapes on one spot and its last one over its
// own probe point, so a probe there shows that the last shape of the piece was drawn.
class Pieces : public Node {
 public:
  struct Piece {
    bool quads;
    int count;
    Color4B color;
    bool inPlace = false;  // quads written into the renderer's batch where it takes them
  };
  static Pieces* create(std::vector<Piece> pieces) {
    auto* n = new Pieces();
    n->pieces = std::move(pieces);
    n->autorelease();
    return n;
  }
  static Vec2 probe(size_t piece) { return {20 + 50 * (float)piece, 200}; }
  void draw(Renderer* r, const AffineTransform&) override {
    for (size_t p = 0; p < pieces.size(); ++p) {
      const Piece& piece = pieces[p];
      std::vector<Quad> quads;
      std::vector<Vertex> verts;
      std::vector<uint16_t> idx;
      for (int k = 0; k < piece.count; ++k) {
        const bool last = k == piece.count - 1;
        const Vec2 at = last ? probe(p) : Vec2(probe(p).x, 100);
        const float h = last ? 10 : 2;
        Vertex v[4];
        const Vec2 corner[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        for (int i = 0; i < 4; ++i) {
          v[i].x = at.x + corner[i].x;
          v[i].y = at.y + corner[i].y;
          v[i].color = piece.color;
        }
        if (piece.quads) {
          quads.push_back({v[0], v[1], v[2], v[3]});
        } else {
          // A triangle over the probe point: bl, br, top middle.
          const uint16_t b = (uint16_t)verts.size();
          v[2].x = at.x;
          verts.insert(verts.end(), v, v + 3);
          for (uint16_t i : {b, (uint16_t)(b + 1), (uint16_t)(b + 2)}) idx.push_back(i);
        }
      }
      if (piece.quads && piece.inPlace) {
        for (const Quad& q : quads) {
          if (Quad* to = r->continueQuads(1, nullptr))
            *to = q;
          else
            r->drawQuads(&q, 1, nullptr);
        }
      } else if (piece.quads) {
        r->drawQuads(quads.data(), quads.size(), nullptr);
      } else {
        r->drawTriangles(verts.data(), verts.size(), idx.data(), idx.size(), nullptr);
      }
    }
  }
  std::vector<Piece> pieces;
};

}  // namespace

// Quads of one batch are drawn with indices shared by every batch, made once for the most
// quads a batch holds; triangles in the batch bring their own. Both kinds,
// in any order and number, go out in one draw call with every shape in place.
TEST_F(RendererTest, QuadsAndTrianglesShareABatch) {
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
  struct Case {
    const char* name;
    std::vector<Pieces::Piece> pieces;
  };
  const Case cases[] = {
      {"quads, triangles, quads", {{true, 3, red}, {false, 2, green}, {true, 2, blue}}},
      {"triangles, then quads", {{false, 2, green}, {true, 3, red}}},
      {"triangles, then quads written in place", {{false, 2, green}, {true, 3, red, true}}},
      {"quads written in place, triangles, quads",
       {{true, 3, red, true}, {false, 2, green}, {true, 2, blue, true}}},
      {"more quads than the shared indices held", {{true, 3000, red}, {true, 1, blue}}},
      {"a longer batch in a later frame", {{true, 9000, green}, {true, 2, red}}},
      {"triangles after many quads", {{true, 5000, red}, {false, 1, blue}, {true, 4, green}}},
      {"a short batch again", {{true, 1, blue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces* n = Pieces::create(c.pieces);
    root->addChild(n);
    gl->draw(root);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), 1u);
    size_t vertices = 0;
    for (size_t p = 0; p < c.pieces.size(); ++p) {
      const Pieces::Piece& piece = c.pieces[p];
      vertices += (size_t)piece.count * (piece.quads ? 4 : 3);
      // Inside the triangle too: a little below the probe point.
      const Vec2 at = Pieces::probe(p) + Vec2(0, -4);
      EXPECT_TRUE(near(gl->at(at), piece.color)) << "piece " << p << ": " << str(gl->at(at));
    }
    EXPECT_EQ(gl->getRenderer()->getVerticesDrawn(), vertices);
    root->removeChild(n);
  }
}

namespace {
// Warms the shaders in the middle of the frame it is drawn in.
class WarmingNode : public Node {
 public:
  bool drew = false;
  void draw(Renderer* r, const AffineTransform&) override { drew = r->warmUp(); }
};
}  // namespace

// The warm-up draws nothing that shows: the frame it runs in, and the frames after, are the
// same as without it, and it runs again for a new context.
TEST_F(RendererTest, ShaderWarmUpChangesNoPixel) {
  Texture* a = gl->solidTexture("wa.png", 4, 4, Color4B(200, 40, 10, 255));
  Texture* b = gl->solidTexture("wb.png", 3, 3, Color4B(10, 90, 220, 160));
  Renderer* r = Renderer::instance();
  auto build = [&](bool warming) {
    root->removeAllChildren();
    Sprite* s1 = Sprite::createWithTexture(a);
    s1->setScale(20);
    s1->setPosition(100, 100);
    root->addChild(s1);
    WarmingNode* w = nullptr;
    if (warming) {
      w = new WarmingNode();
      w->autorelease();
      root->addChild(w);
    }
    Sprite* s2 = Sprite::createWithTexture(b);
    s2->setScale(30);
    s2->setPosition(120, 110);
    s2->setBlendFunc(BlendFunc::ADDITIVE);
    root->addChild(s2);
    return w;
  };
  build(false);
  gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(r->isWarm()) << "the first frame warms";
  const std::vector<uint8_t> plain = r->readFrame();
  const unsigned plainCalls = r->getLastFrameDrawCalls();

  WarmingNode* w = build(true);
  gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(w->drew);
  EXPECT_TRUE(r->readFrame() == plain) << "a warm-up in the middle of a frame";
  EXPECT_EQ(r->getLastFrameDrawCalls(), plainCalls) << "its draws are not counted";

  EXPECT_TRUE(r->warmUp());
  build(false);
  gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(r->readFrame() == plain) << "the frame after a warm-up";

  GlResource::contextReplaced();
  EXPECT_FALSE(r->isWarm());
  gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(r->isWarm());
  EXPECT_TRUE(r->readFrame() == plain) << "the first frame in a new context";
}

// A wait before the first frame (the decoders' work) takes the warm-up a draw at a time; the
// frame finishes what is left, its pixels as without any warm-up, and nothing is left to do
// after it. A frame begun with only part done, or in a render target, still gets all of it.
TEST_F(RendererTest, AWarmUpCutShortIsFinishedByTheFirstFrame) {
  Texture* a = gl->solidTexture("wc.png", 4, 4, Color4B(30, 160, 90, 200));
  Renderer* r = Renderer::instance();
  Sprite* s = Sprite::createWithTexture(a);
  s->setScale(20);
  s->setPosition(100, 100);
  s->setBlendFunc(BlendFunc::ADDITIVE);
  root->addChild(s);
  gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
  const std::vector<uint8_t> plain = r->readFrame();
  EXPECT_FALSE(r->warmUpStep()) << "warm already";

  for (int steps : {0, 1, 5, 1000}) {
    SCOPED_TRACE(steps);
    GlResource::contextReplaced();
    EXPECT_FALSE(r->isWarm());
    int taken = 0;
    while (taken < steps && r->warmUpStep()) ++taken;
    // The whole warm-up is more than a handful of draws; a thousand steps see it through.
    EXPECT_EQ(r->isWarm(), steps == 1000) << taken << " steps";
    {
      RenderTexture* rt = RenderTexture::create(8, 8);
      ASSERT_NE(rt, nullptr);
      rt->begin();
      EXPECT_FALSE(r->warmUpStep()) << "not inside a render target";
      rt->end();
    }
    gl->draw(root, Color4F(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_TRUE(r->isWarm());
    EXPECT_FALSE(r->warmUpStep()) << "nothing left after the first frame";
    EXPECT_TRUE(r->readFrame() == plain);
  }
}

// The list of textures a frame draws from has room for every GL texture held, and the white
// one, from the first frame after they were made: a frame drawing from more textures than any
// before takes no memory.
TEST_F(RendererTest, AFrameHasRoomForEveryTextureMadeBeforeIt) {
  const size_t held = Texture::namesHeld();
  std::vector<RefPtr<Texture>> made;
  for (int i = 0; i < 6; ++i)
    made.push_back(gl->solidTexture("room" + std::to_string(i) + ".png", 4, 4,
                                    Color4B(uint8_t(40 * i), 0, 0, 255)));
  EXPECT_EQ(Texture::namesHeld(), held + 6);
  {
    // A picture on a sheet holds no GL texture of its own; a texture let go gives its back.
    RefPtr<Texture> part(Texture::createOnSheet(made[0].get(), 0, 0, 2, 2));
    RefPtr<Texture> gone(Texture::createEmpty(2, 2));
    EXPECT_EQ(Texture::namesHeld(), held + 7);
  }
  AutoreleasePool::instance().drain();
  EXPECT_EQ(Texture::namesHeld(), held + 6);
  // Lost with the context and made again, each is held once.
  GlResource::contextReplaced();
  EXPECT_EQ(Texture::namesHeld(), held + 6);

  root->addChild(Sprite::createWithTexture(made[0].get()));
  gl->draw(root);
  const size_t room = gl->getRenderer()->getTexturesRoom();
  EXPECT_GE(room, held + 6 + 1);
  for (size_t i = 0; i < made.size(); ++i) {
    Sprite* s = Sprite::createWithTexture(made[i].get());
    s->setPosition(float(10 + 20 * i), 50);
    root->addChild(s);
  }
  gl->draw(root);
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().texturesBound, 6u);
  EXPECT_EQ(gl->getRenderer()->getTexturesRoom(), room);
  root->removeAllChildren();
}

namespace {
// Draws its first `quads` quads, then a fan of five triangles, all in one batch: its storage is
// made once, so drawing takes nothing from the heap.
class Held : public Node {
 public:
  static Held* create(size_t most) {
    auto* n = new Held();
    n->all.resize(most);
    for (size_t i = 0; i < most; ++i) {
      const float x = 2.0f + (float)(i % 300), y = 2.0f + (float)(i % 200);
      Vertex v[4];
      const Vec2 corner[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (int k = 0; k < 4; ++k) {
        v[k].x = x + corner[k].x;
        v[k].y = y + corner[k].y;
        v[k].color = Color4B(0, 0, 255, 255);
      }
      n->all[i] = {v[0], v[1], v[2], v[3]};
    }
    for (int k = 0; k < 7; ++k) {
      Vertex v;
      const float a = k == 0 ? 0 : (float)(k - 1) * 0.9f;
      v.x = 200 + (k == 0 ? 0 : 40 * std::cos(a));
      v.y = 300 + (k == 0 ? 0 : 40 * std::sin(a));
      v.color = Color4B(0, 255, 0, 255);
      n->fan.push_back(v);
    }
    for (uint16_t k = 1; k + 1 < 7; ++k)
      n->fanIdx.insert(n->fanIdx.end(), {0, k, (uint16_t)(k + 1)});
    n->autorelease();
    return n;
  }
  void draw(Renderer* r, const AffineTransform&) override {
    r->drawQuads(all.data(), quads, nullptr);
    if (withFan) r->drawTriangles(fan.data(), fan.size(), fanIdx.data(), fanIdx.size(), nullptr);
  }
  size_t quads = 1;
  bool withFan = false;

 private:
  std::vector<Quad> all;
  std::vector<Vertex> fan;
  std::vector<uint16_t> fanIdx;
};
}  // namespace

// A batch is made with room for the most quads it can hold (the vertices 16-bit indices reach)
// and their indices: once the first frame has made it, a later one that fills it near its most,
// with triangles joining so that its indices are written out, takes nothing from the heap.
TEST_F(RendererTest, ABatchFilledNearItsMostWithTrianglesJoiningTakesNoHeap) {
  if (!benchalloc::counting()) GTEST_SKIP() << "the sanitizers' allocator is not counted";
  const size_t most = 16300;
  Held* n = Held::create(most);
  root->addChild(n);
  gl->draw(root);
  ASSERT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), 1u);
  struct Case {
    const char* name;
    size_t quads;
    bool fan;
  };
  const Case cases[] = {
      {"a thousand quads", 1000, false},
      {"near the most a batch holds", most, false},
      {"triangles joining the quads", most, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n->quads = c.quads;
    n->withFan = c.fan;
    const uint64_t before = benchalloc::newsThisThread();
    gl->draw(root);
    EXPECT_EQ(benchalloc::newsThisThread() - before, 0u);
    EXPECT_EQ(gl->getRenderer()->getLastFrameDrawCalls(), 1u);
    EXPECT_EQ(gl->getRenderer()->getVerticesDrawn(), c.quads * 4 + (c.fan ? 7 : 0));
  }
  EXPECT_TRUE(near(gl->at(Vec2(200, 310)), Color4B(0, 255, 0, 255))) << str(gl->at(Vec2(200, 310)));
  root->removeChild(n);
}
