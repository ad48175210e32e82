// Drawing driven by the Stage: actions acting on the drawing kinds, and the fade's black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/draw/ClippingNode.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/DrawNode.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/ProgressTo.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

namespace {

// What a layer over an opaque background must show, from the nodes' own displayed state.
Color4B over(const ColorLayer* top, const ColorLayer* bottom) {
  float a = top->getDisplayedOpacity() / 255.0f;
  Color3B t = top->getDisplayedColor(), b = bottom->getDisplayedColor();
  auto mix = [a](uint8_t f, uint8_t g) { return (uint8_t)std::lround(f * a + g * (1 - a)); };
  return {mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b), 255};
}

}  // namespace

TEST(StageDrawing, TintFadeAndProgressToAsTheFramesGo) {
  GLTestStage gl(640, 960, 2);
  ASSERT_TRUE(gl.ok());
  Scene* scene = Scene::create();
  ColorLayer* bg = ColorLayer::create(Color4B(255, 0, 0, 255));
  ColorLayer* box = ColorLayer::create(Color4B(255, 255, 255, 255), 50, 50);
  box->setPosition(200, 400);
  Texture* white = gl.solidTexture("w.png", 100, 100, Color4B(255, 255, 255, 255));
  ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(white));
  timer->setPosition(100, 100);
  scene->addChild(bg);
  scene->addChild(box);
  scene->addChild(timer);
  EXPECT_EQ(bg->getContentSize(), Stage::instance().getVisibleSize());
  bg->runAction(TintTo::create(1, 0, 0, 255));
  box->runAction(FadeTo::create(1, 0));
  timer->runAction(ProgressTo::create(1, 100));
  gl.run(scene);
  for (int frames : {15, 15, 30}) {
    gl.step(frames);
    SCOPED_TRACE(Stage::instance().getFrameCount());
    Color4B bgWant(bg->getDisplayedColor(), 255);
    EXPECT_TRUE(near(gl.at(10, 300), bgWant, 1)) << str(gl.at(10, 300)) << " " << str(bgWant);
    EXPECT_TRUE(near(gl.at(225, 425), over(box, bg), 2)) << str(gl.at(225, 425));
    // The sweep: a probe per quarter, 20 points out, filled once the sweep passes it.
    for (int q = 0; q < 4; ++q) {
      float a = degToRad(45 + 90 * q);
      Vec2 p(100 + std::sin(a) * 20, 100 + std::cos(a) * 20);
      bool filled = (q + 0.5f) * 25 < timer->getPercentage();
      EXPECT_EQ(near(gl.at(p), Color4B(255, 255, 255, 255)), filled) << q;
    }
  }
  // The actions have ended on their exact values.
  EXPECT_EQ(bg->getColor(), Color3B(0, 0, 255));
  EXPECT_EQ(box->getOpacity(), 0);
  EXPECT_EQ(timer->getPercentage(), 100);
  EXPECT_TRUE(near(gl.at(225, 425), Color4B(0, 0, 255, 255)));
}

TEST(StageDrawing, FadeThroughBlackCoversTheScene) {
  GLTestStage gl(640, 960, 2);
  ASSERT_TRUE(gl.ok());
  Scene* first = Scene::create();
  first->addChild(ColorLayer::create(Color4B(0, 255, 0, 255)));
  Scene* second = Scene::create();
  second->addChild(ColorLayer::create(Color4B(0, 0, 255, 255)));
  RefPtr<Scene> keep(second);  // past the frame's pool drain, until it is handed over
  gl.run(first);
  gl.step(1);
  EXPECT_TRUE(near(gl.at(160, 240), Color4B(0, 255, 0, 255)));
  Stage::instance().replaceSceneFade(second, 1);
  // Each frame the picture is the running scene under the fade's black.
  for (int i = 0; i < 70; i += 7) {
    gl.step(7);
    float black = Stage::instance().getFadeAlpha();
    bool firstRuns = Stage::instance().getRunningScene() == first;
    uint8_t v = (uint8_t)std::lround(255 * (1 - black));
    Color4B want = firstRuns ? Color4B(0, v, 0, 255) : Color4B(0, 0, v, 255);
    EXPECT_TRUE(near(gl.at(160, 240), want, 2)) << i << " " << str(gl.at(160, 240));
  }
  EXPECT_EQ(Stage::instance().getRunningScene(), second);
  EXPECT_TRUE(near(gl.at(160, 240), Color4B(0, 0, 255, 255)));
}

TEST(StageDrawing, ClippingStencilRunsWithItsNode) {
  GLTestStage gl(640, 960, 2);
  ASSERT_TRUE(gl.ok());
  Scene* scene = Scene::create();
  DrawNode* window = DrawNode::create();
  window->drawSolidRect({0, 0}, {40, 40}, Color4F(1, 1, 1, 1));
  ClippingNode* clip = ClippingNode::create(window);
  clip->addChild(ColorLayer::create(Color4B(0, 255, 0, 255)));
  scene->addChild(clip);
  // The stencil is not a child, yet its actions run while the clipping node is on the stage.
  window->runAction(MoveBy::create(1, Vec2(100, 0)));
  gl.run(scene);
  EXPECT_TRUE(window->isRunning());
  gl.step(60);
  EXPECT_TRUE(near(gl.at(120, 20), Color4B(0, 255, 0, 255))) << str(gl.at(120, 20));
  EXPECT_TRUE(near(gl.at(20, 20), Color4B(0, 0, 0, 255))) << str(gl.at(20, 20));
  RefPtr<DrawNode> keep(window);
  clip->removeFromParent();
  EXPECT_FALSE(window->isRunning());
}

// A canvas made for the stage holds pixels only there: leaving, it hands them to a canvas of its
// size entering in the same frame, which starts from transparent and shows what it draws; a
// canvas let go that no one takes is freed at the frame's end.
TEST(StageDrawing, ACanvasForTheStageHandsItsPixelsToTheNextScenesCanvas) {
  GLTestStage gl(640, 960, 2);
  ASSERT_TRUE(gl.ok());
  auto transparent = [](RenderTexture* rt) {
    const std::vector<uint8_t> px = rt->readPixels(0, 0, rt->getPixelsWide(), rt->getPixelsHigh());
    return !px.empty() && std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; });
  };
  RefPtr<Scene> first(Scene::create());
  RenderTexture* old = RenderTexture::createForStage(64, 32);
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->hasCanvas()) << "pixels before it is on the stage";
  EXPECT_EQ(old->getPixelsWide(), 128);
  first->addChild(old);
  gl.run(first.get());
  gl.step(1);
  ASSERT_TRUE(old->hasCanvas());
  old->setAntiAlias(false);
  old->beginWithClear(Color4F(1, 0, 0, 1));
  old->end();
  RefPtr<Texture> held(old->getTexture());

  RefPtr<Scene> second(Scene::create());
  RenderTexture* same = RenderTexture::createForStage(64, 32);
  RenderTexture* other = RenderTexture::createForStage(32, 32);
  ASSERT_NE(same, nullptr);
  ASSERT_NE(other, nullptr);
  same->setPosition(100, 100);
  second->addChild(same);
  second->addChild(other);
  EXPECT_FALSE(same->hasCanvas());
  Stage::instance().replaceScene(second.get());
  gl.step(1);
  EXPECT_FALSE(old->hasCanvas());
  EXPECT_EQ(same->getTexture(), held.get()) << "the canvas let go in its frame";
  ASSERT_TRUE(other->hasCanvas());
  EXPECT_NE(other->getTexture(), held.get()) << "another size";
  EXPECT_TRUE(transparent(same)) << "taken over, it starts as new";
  EXPECT_TRUE(held->isAntiAlias()) << "filtered, as new";
  EXPECT_TRUE(transparent(other));
  EXPECT_EQ(RenderTarget::getSpareCount(), 0u);
  same->beginWithClear(Color4F(0, 0, 1, 1));
  same->end();
  gl.step(1);
  EXPECT_TRUE(near(gl.at(100, 100), Color4B(0, 0, 255, 255))) << str(gl.at(100, 100));
  EXPECT_TRUE(near(gl.at(50, 50), Color4B(0, 0, 0, 255))) << str(gl.at(50, 50));

  // Nothing of their sizes enters next: both are freed when the frame ends.
  Stage::instance().replaceScene(Scene::create());
  gl.step(1);
  EXPECT_FALSE(same->hasCanvas());
  EXPECT_EQ(RenderTarget::getSpareCount(), 0u);
  EXPECT_EQ(held->getReferenceCount(), 1) << "only this test holds the old texture";
}
