// The drawing services on real GL: progress frame, soft mask, ring, silhouette, pixel overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GLSupport.h"
#include "Shared/CollisionDetection.h"
#include "Shared/QMHelper.h"
#include "Shared/QMSceneProgressNode.h"
#include "Shared/QMSoftMaskNode.h"
#include "Shared/SingleCircle.h"
#include "engine/device/Device.h"
#include "engine/draw/Label.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/GlResource.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

using engine::Color4B;
using engine::Vec2;
using support::near;
using support::str;

namespace {

// What a pixel shows where nothing was drawn, as gl.draw clears to black unless told otherwise.
const Color4B kBlack(0, 0, 0, 255);
// The background in the silhouette test, where black has to stand out.
const Color4B kWhite(255, 255, 255, 255);

class ProgressFrame : public shared_test::GLTest {};

// The same frame serves every probe, so the progress also jumps backwards, from 0.75 to 0, and the
// bars have to shrink again.
TEST_F(ProgressFrame, FillsTopAndBottomFirstThenTheSides) {
  const Color4B bar(21, 133, 156, 255);
  struct Probe {
    float p;
    Vec2 at;
    bool filled;
  };
  // At 0.25 each 160 point half edge is half full, 80 points from the middle, so x 80 to 240 is
  // filled: 100 is inside and 60 is not. At 0.75 each 284 point side bar reaches 142 points from
  // its corner, down to y 426 and up to y 142, which the probes at 430, 420, 138 and 146 enclose.
  const Probe probes[] = {
      // Half of each half edge, from the middle outwards; no sides yet.
      {0.25f, {100, 565.5f}, true},
      {0.25f, {220, 565.5f}, true},
      {0.25f, {60, 565.5f}, false},
      {0.25f, {260, 565.5f}, false},
      {0.25f, {100, 2.5f}, true},
      {0.25f, {60, 2.5f}, false},
      {0.25f, {2.5f, 400}, false},
      {0.25f, {317.5f, 100}, false},
      // Full top and bottom; each side bar at half length, a quarter of the height from a corner.
      {0.75f, {10, 565.5f}, true},
      {0.75f, {310, 2.5f}, true},
      {0.75f, {2.5f, 500}, true},
      {0.75f, {2.5f, 430}, true},
      {0.75f, {2.5f, 420}, false},
      {0.75f, {2.5f, 284}, false},
      {0.75f, {2.5f, 138}, true},
      {0.75f, {2.5f, 146}, false},
      {0.75f, {317.5f, 500}, true},
      {0.75f, {317.5f, 100}, true},
      {0.75f, {317.5f, 300}, false},
      {0.75f, {160, 284}, false},
      {0.0f, {160, 565.5f}, false},
      {0.0f, {2.5f, 10}, false},
  };
  QMSceneProgressNode* frame = QMSceneProgressNode::create();
  ASSERT_NE(frame, nullptr);
  // Two bars for each of the four edges.
  EXPECT_EQ(frame->getChildrenCount(), 8u);
  for (const Probe& pr : probes) {
    frame->progressTo(pr.p);
    // Drawn straight after progressTo with no time passing, so the bars must change at once and
    // not by an action.
    gl.draw(frame);
    Color4B got = gl.at(pr.at);
    EXPECT_TRUE(near(got, pr.filled ? bar : kBlack))
        << "p " << pr.p << " at " << pr.at.x << "," << pr.at.y << " got " << str(got);
  }
}

// Creating the node with a name builds no bars, so the getters return null and callers have to
// allow for that.
TEST_F(ProgressFrame, BareNodeHasNoBars) {
  QMSceneProgressNode* bare = QMSceneProgressNode::create("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getChildrenCount(), 0u);
  EXPECT_EQ(bare->getTopLeftBar(), nullptr);
}

class SoftMask : public shared_test::GLTest {};

TEST_F(SoftMask, ShowsTheLogoOnlyWhereTheBrushDrew) {
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(mask->getLayer(), nullptr);
  EXPECT_EQ(mask->getChildrenCount(), 1u);
  engine::RenderTexture* layer = mask->getLayer();
  // The canvas has two pixels per point: 320 x 568 points make 640 x 1136 pixels. readPixel counts
  // pixels while gl.at takes points, hence the halving further down.
  ASSERT_EQ(layer->getPixelsWide(), 640);
  ASSERT_EQ(layer->getPixelsHigh(), 1136);

  // Brush at scale 0: nothing at all, and the empty canvas is not drawn into the frame.
  gl.draw(mask);
  EXPECT_TRUE(mask->isCanvasEmpty());
  // The first draw may still work on the canvas, so the draw calls are counted in a second one,
  // where only showing it is left.
  gl.draw(mask);
  EXPECT_EQ(engine::Renderer::instance()->getLastFrameDrawCalls(), 0u) << "an empty canvas";
  for (Vec2 px : {Vec2(320, 568), Vec2(300, 600), Vec2(10, 10), Vec2(630, 1120)}) {
    Color4B c = layer->readPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_EQ(c.a, 0) << str(c);
    EXPECT_EQ(c.r, 0) << str(c);
    // The canvas pixel and the same place in the frame are checked together, (320, 568) there
    // being (160, 284) here.
    EXPECT_TRUE(near(gl.at(px.x / 2, px.y / 2), kBlack));
  }

  // Grown brush: the faint pink logo shows in the middle, not in the corner.
  mask->getBrush()->setScale(1);
  gl.draw(mask);
  EXPECT_FALSE(mask->isCanvasEmpty());
  // Nothing has changed since the last draw, so the one call counted is the canvas being shown.
  // The brush and the logo are not drawn again.
  gl.draw(mask);
  EXPECT_EQ(engine::Renderer::instance()->getLastFrameDrawCalls(), 1u) << "the kept canvas";
  Color4B centre = layer->readPixel(320, 568);
  EXPECT_GT(centre.r, 0) << str(centre);
  // More red than blue tells the pink of the logo from plain white or grey.
  EXPECT_GT(centre.r, centre.b) << str(centre);
  EXPECT_GT(centre.a, 0) << str(centre);
  Color4B corner = layer->readPixel(2, 2);
  EXPECT_EQ(corner.r, 0) << str(corner);
  EXPECT_TRUE(near(gl.at(5, 5), kBlack)) << str(gl.at(5, 5));
}

// The canvas is drawn again only when one of its inputs changes, and what it shows then is what
// a redraw every frame would show.
TEST_F(SoftMask, RedrawsOnlyWhenWhatItShowsChanges) {
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  engine::RenderTexture* layer = mask->getLayer();
  engine::Sprite* brush = mask->getBrush();
  engine::Sprite* logo = mask->getForeground();
  ASSERT_TRUE(layer && brush && logo);
  brush->setScale(1);
  auto whole = [&] { return layer->readPixels(0, 0, 640, 1136); };
  engine::RefPtr<engine::Texture> other(engine::TextureCache::instance().addImage("mask.png"));
  ASSERT_TRUE(other);
  // An ordinary canvas of the same size, cleared and drawn whole for every case, to compare the
  // mask with. It has the same position and no smoothing, so the frames can match byte for byte.
  engine::RefPtr<engine::RenderTexture> reference(engine::RenderTexture::create(320, 568));
  ASSERT_TRUE(reference);
  reference->setPosition(layer->getPosition());
  reference->getTexture()->setAntiAlias(false);
  // Drawn in place of the reference when the canvas is empty, as the mask then adds nothing to the
  // frame.
  engine::RefPtr<engine::Node> nothing(engine::Node::create());

  gl.draw(mask);
  const uint64_t first = mask->getRedrawCount();
  // The brush was scaled before the first draw, so that draw counts as one redraw.
  EXPECT_EQ(first, 1u);
  gl.draw(mask);
  EXPECT_EQ(mask->getRedrawCount(), first) << "nothing changed";

  struct Case {
    const char* what;
    std::function<void()> change;
    bool redraws;
  };
  // The changes add up from case to case and their order matters. A value "set to the same" relies
  // on the case that set it, and showing the mask again relies on it having been hidden. Removing
  // the brush comes last because the lambdas before it use the brush.
  const Case cases[] = {
      {"brush scale", [&] { brush->setScale(0.8f); }, true},
      {"brush scale set to the same", [&] { brush->setScale(0.8f); }, false},
      {"brush position", [&] { brush->setPosition(brush->getPosition() + Vec2(7, -3)); }, true},
      {"brush rotation", [&] { brush->setRotation(20); }, true},
      {"brush opacity", [&] { brush->setOpacity(90); }, true},
      {"brush colour", [&] { brush->setColor(engine::Color3B(255, 40, 40)); }, true},
      {"brush blend", [&] { brush->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED); }, true},
      {"brush hidden", [&] { brush->setVisible(false); }, true},
      {"brush shown", [&] { brush->setVisible(true); }, true},
      {"logo scale", [&] { logo->setScale(0.5f); }, true},
      {"logo position", [&] { logo->setPosition(logo->getPosition() + Vec2(-11, 5)); }, true},
      {"logo opacity", [&] { logo->setOpacity(200); }, true},
      {"logo colour", [&] { logo->setColor(engine::Color3B(20, 200, 250)); }, true},
      {"logo colour set to the same", [&] { logo->setColor(engine::Color3B(20, 200, 250)); },
       false},
      {"logo flipped", [&] { logo->setFlippedX(true); }, true},
      {"logo texture", [&] { logo->setTexture(other.get()); }, true},
      {"logo texture rectangle", [&] { logo->setTextureRect(engine::Rect(0, 0, 300, 200)); }, true},
      {"logo hidden", [&] { logo->setVisible(false); }, true},
      {"mask hidden: not drawn at all", [&] { mask->setVisible(false); }, false},
      {"mask shown again, nothing else changed", [&] { mask->setVisible(true); }, false},
      {"no brush", [&] { mask->setBrush(nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, so the forced redraw at the end of the previous one does not
    // disturb the count.
    const uint64_t before = mask->getRedrawCount();
    c.change();
    gl.draw(mask);
    EXPECT_EQ(mask->getRedrawCount(), before + (c.redraws ? 1 : 0));
    // A change must be used up by the draw that answers it; a second frame may not redraw for it
    // again.
    gl.draw(mask);
    EXPECT_EQ(mask->getRedrawCount(), before + (c.redraws ? 1 : 0)) << "a second frame";
    // A hidden mask leaves the frame empty, so there is nothing to compare.
    if (!mask->isVisible()) continue;
    // Copied before redraw() overwrites the canvas, as this is what the decision to redraw or not
    // has left there.
    std::vector<uint8_t> kept = whole();
    mask->redraw();
    EXPECT_TRUE(kept == whole()) << "the kept canvas differs from a fresh redraw";
    // Only the live part is drawn, into the canvas and into the frame: both are what the whole
    // canvas drawn and shown would give.
    reference->beginWithClear(engine::Color4F(0, 0, 0, 0));
    // The last case has no brush. The logo goes on top of the brush, and the order matters because
    // the two are blended.
    if (mask->getBrush()) reference->drawNode(mask->getBrush());
    reference->drawNode(logo);
    reference->end();
    EXPECT_TRUE(reference->readPixels(0, 0, 640, 1136) == kept)
        << "the canvas differs from one drawn whole";
    // The same frame is drawn twice, once with the mask and once with the reference in its place,
    // and both are read back.
    gl.draw(mask);
    const std::vector<uint8_t> shown = engine::Renderer::instance()->readFrame();
    gl.draw(mask->isCanvasEmpty() ? nothing.get() : reference.get());
    {
      std::vector<uint8_t> ref = engine::Renderer::instance()->readFrame();
      int diffs = 0, most = 0, firstAt = -1;
      // Counts differing bytes and keeps the first position and the largest difference. With 4
      // bytes to a pixel and 640 pixels to a row, byte 5124 is pixel 1281, at x 1 and y 2.
      for (size_t i = 0; i < ref.size(); ++i)
        if (ref[i] != shown[i]) {
          ++diffs;
          if (firstAt < 0) firstAt = (int)i;
          most = std::max(most, std::abs(ref[i] - shown[i]));
        }
      EXPECT_EQ(diffs, 0) << "most " << most << " first px " << firstAt / 4 % 640 << ","
                          << firstAt / 4 / 640;
    }
  }
}

// A brush that grows over all it drew before is drawn without clearing the canvas first; any
// other change clears what it may have left. Either way the canvas is what a whole canvas cleared
// and drawn again gives.
TEST_F(SoftMask, EachRedrawLeavesWhatAClearedCanvasWouldHold) {
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  engine::RenderTexture* layer = mask->getLayer();
  engine::Sprite* brush = mask->getBrush();
  engine::Sprite* logo = mask->getForeground();
  ASSERT_TRUE(layer && brush && logo);
  engine::RefPtr<engine::RenderTexture> reference(engine::RenderTexture::create(320, 568));
  ASSERT_TRUE(reference);
  reference->getTexture()->setAntiAlias(false);
  // Where the brush starts, kept because one step moves it away and a later one brings it back.
  const Vec2 centre = brush->getPosition();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Each step works on the canvas the previous one left, so the order matters. Some steps grow the
  // brush in every direction, others leave old pixels uncovered: from 0.5 to (0.7, 0.4) it gets
  // wider but shorter, so strips above and below must be cleared.
  const Step steps[] = {
      {"grown from nothing", [&] { brush->setScale(0.3f); }},
      {"grown", [&] { brush->setScale(0.45f); }},
      {"grown by less than a pixel", [&] { brush->setScale(0.4502f); }},
      {"grown and fainter",
       [&] {
         // The brush covers more but is fainter, so the stronger pixels of the step before must
         // not show through it.
         brush->setScale(0.6f);
         brush->setOpacity(60);
       }},
      {"grown with a new logo colour",
       [&] {
         brush->setScale(0.62f);
         logo->setColor(engine::Color3B(20, 200, 250));
       }},
      {"shrunk", [&] { brush->setScale(0.5f); }},
      {"grown wider, shorter", [&] { brush->setScale(0.7f, 0.4f); }},
      {"moved while growing",
       [&] {
         brush->setScale(0.75f);
         // The growth is small and the move is 40 points, so covering the old area cannot be taken
         // for granted just because the scale went up.
         brush->setPosition(centre + Vec2(40, 0));
       }},
      {"turned", [&] { brush->setRotation(15); }},
      {"upright and grown",
       [&] {
         brush->setRotation(0);
         brush->setScale(0.9f);
       }},
      {"grown past the canvas", [&] { brush->setScale(3); }},
      {"back inside it",
       [&] {
         brush->setPosition(centre);
         brush->setScale(0.4f);
       }},
      {"hidden", [&] { brush->setVisible(false); }},
      {"shown again, grown",
       [&] {
         brush->setVisible(true);
         brush->setScale(0.8f);
       }},
      {"logo blended over the brush",
       [&] {
         // The logo now combines with the brush in another way, so this is more than growth. The
         // step after it grows the brush again under the new blending.
         logo->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
         brush->setScale(0.85f);
       }},
      {"and grown again", [&] { brush->setScale(0.9f); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    gl.draw(mask);
    // Nothing forces a redraw here, unlike in the test before, so leftovers of earlier steps would
    // still be in the canvas and show up as differences.
    const std::vector<uint8_t> kept = layer->readPixels(0, 0, 640, 1136);
    reference->beginWithClear(engine::Color4F(0, 0, 0, 0));
    // The hidden step must give a canvas without the brush, so the reference leaves it out as
    // well.
    if (brush->isVisible()) reference->drawNode(brush);
    reference->drawNode(logo);
    reference->end();
    const std::vector<uint8_t> ref = reference->readPixels(0, 0, 640, 1136);
    int diffs = 0, firstAt = -1;
    // The counter is raised for each differing byte, and the position is stored only while it was
    // still 0, which keeps the first one.
    for (size_t i = 0; i < ref.size(); ++i)
      if (ref[i] != kept[i] && diffs++ == 0) firstAt = static_cast<int>(i);
    EXPECT_EQ(diffs, 0) << "first at " << firstAt / 4 % 640 << "," << firstAt / 4 / 640
                        << ": canvas " << int(kept[firstAt >= 0 ? firstAt : 0]) << ", cleared "
                        << int(ref[firstAt >= 0 ? firstAt : 0]);
  }
}

// Entering the stage it draws into its canvas once, to have the driver ready for play, and
// leaves it as new: transparent, the brush at scale 0, nothing in the frame.
TEST_F(SoftMask, EntersTheStageWithItsCanvasAsNew) {
  engine::Scene* scene = engine::Scene::create();
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  scene->addChild(mask);
  gl.run(scene);
  gl.step(2);
  const std::vector<uint8_t> canvas = mask->getLayer()->readPixels(0, 0, 640, 1136);
  // Every byte of every channel has to be 0: a trace left by the drawing on entry would show even
  // where it is transparent.
  EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(mask->getBrush()->getScaleX(), 0);
  EXPECT_EQ(mask->getBrush()->getScaleY(), 0);
  // The drawing done on entry is not counted, so the count speaks only of redraws for a change.
  EXPECT_EQ(mask->getRedrawCount(), 0u);
  EXPECT_TRUE(mask->isCanvasEmpty());
  EXPECT_TRUE(near(gl.at(160, 284), kBlack)) << str(gl.at(160, 284));
}

// On the stage, a brush grown by the scene's own update is drawn into the canvas before the
// frame's drawing begins: nothing drawn earlier in the frame sees it still to do, and the visit
// finds nothing left.
TEST_F(SoftMask, CanvasIsUpToDateBeforeTheFrameIsDrawn) {
  // Changes the brush once per update, to 0.3, 0.4, 0.5 and 0.6 in the four frames, so each frame
  // has exactly one redraw to do.
  struct Grower : engine::Node {
    QMSoftMaskNode* mask = nullptr;
    int frames = 0;
    void update(float) override { mask->getBrush()->setScale(0.2f + 0.1f * ++frames); }
  };
  // Notes how many redraws the mask had done at the moment the frame's drawing reached this node.
  struct Probe : engine::Node {
    QMSoftMaskNode* mask = nullptr;
    std::vector<uint64_t> seen;  // the canvas's redraws when the frame reached this node
    void draw(engine::Renderer*, const engine::AffineTransform&) override {
      seen.push_back(mask->getRedrawCount());
    }
  };
  engine::Scene* scene = engine::Scene::create();
  auto* grower = new Grower();
  grower->init();
  grower->autorelease();
  grower->scheduleUpdate();  // before the mask enters, as a scene's own update is
  auto* probe = new Probe();
  probe->init();
  probe->autorelease();
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  // Plain pointers to the mask, set before the scene runs because both nodes use them without a
  // check.
  grower->mask = probe->mask = mask;
  scene->addChild(grower);
  // Added before the mask with the same order, so it is drawn first. Were the canvas drawn only
  // when the mask is visited, the probe would see one redraw fewer.
  scene->addChild(probe);
  scene->addChild(mask);
  gl.run(scene);
  gl.step(4);
  ASSERT_EQ(probe->seen.size(), 4u);
  // The redraw of each frame is already done when the probe is drawn: 1 in the first frame and 4
  // in the last.
  for (size_t i = 0; i < probe->seen.size(); ++i) EXPECT_EQ(probe->seen[i], i + 1) << "frame " << i;
  EXPECT_EQ(mask->getRedrawCount(), 4u) << "the visits drew nothing more";
  Color4B centre = gl.at(160, 284);
  EXPECT_GT(centre.r, 0) << str(centre);
}

// The next scene's mask takes over the canvas the last one let go, and what it draws there is
// what it would draw into a new one; a mask coming back, and a context loss, draw it again.
TEST_F(SoftMask, TheNextScenesMaskTakesTheCanvasOverAndDrawsAsIntoANewOne) {
  // Hands back the scene in a counted reference and the mask through the parameter. The scene owns
  // the mask, so the plain pointer is good for as long as the scene is held. If no mask could be
  // made it stays null, which the caller asserts.
  auto scene = [](QMSoftMaskNode*& mask) {
    engine::RefPtr<engine::Scene> s(engine::Scene::create());
    mask = QMSoftMaskNode::create();
    if (mask) s->addChild(mask);
    return s;
  };
  auto canvas = [](QMSoftMaskNode* mask) { return mask->getLayer()->readPixels(0, 0, 640, 1136); };
  QMSoftMaskNode *first = nullptr, *second = nullptr;
  // Both scenes are held for the whole test, as each is replaced or brought back later and its
  // mask is read while it is off the stage.
  engine::RefPtr<engine::Scene> one = scene(first), two = scene(second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both brushes get the same scale, so the two canvases can be compared byte for byte.
  first->getBrush()->setScale(1);
  second->getBrush()->setScale(1);
  gl.run(one.get());
  gl.step(2);
  const std::vector<uint8_t> drawn = canvas(first);
  const Color4B shown = gl.at(160, 284);
  ASSERT_GT(shown.r, 0) << str(shown);
  // Holding the texture keeps its address from being used again, so an equal pointer later on
  // proves that it is the same texture.
  engine::RefPtr<engine::Texture> held(first->getLayer()->getTexture());

  engine::Stage::instance().replaceScene(two.get());
  gl.step(2);
  EXPECT_EQ(second->getLayer()->getTexture(), held.get());
  // The canvas moved instead of being shared: the first mask has none while it is off the stage.
  EXPECT_FALSE(first->getLayer()->hasCanvas());
  EXPECT_TRUE(canvas(second) == drawn) << "the canvas taken over";
  EXPECT_EQ(gl.at(160, 284), shown) << str(gl.at(160, 284));
  EXPECT_FALSE(held->isAntiAlias()) << "shown pixel for pixel";

  const uint64_t redraws = first->getRedrawCount();
  engine::Stage::instance().replaceScene(one.get());
  gl.step(2);
  // Its canvas went to the other mask, so it needs one redraw on its return although neither brush
  // nor logo has changed. Two frames were stepped, so the second one added nothing.
  EXPECT_EQ(first->getRedrawCount(), redraws + 1);
  EXPECT_TRUE(canvas(first) == drawn) << "the first mask back";
  EXPECT_EQ(gl.at(160, 284), shown) << str(gl.at(160, 284));

  // The context is replaced while the scene is running, and a single frame must be enough to bring
  // the picture back.
  engine::GlResource::contextReplaced();
  gl.step(1);
  EXPECT_TRUE(canvas(first) == drawn) << "after a context loss";
  EXPECT_EQ(gl.at(160, 284), shown) << str(gl.at(160, 284));
}

TEST_F(SoftMask, DrawsAgainAfterAContextLoss) {
  QMSoftMaskNode* mask = QMSoftMaskNode::create();
  ASSERT_NE(mask, nullptr);
  engine::RenderTexture* layer = mask->getLayer();
  mask->getBrush()->setScale(1);
  gl.draw(mask);
  Color4B before = layer->readPixel(320, 568);
  // Without something visible at this pixel beforehand, finding it empty after the loss would
  // prove nothing.
  ASSERT_GT(before.a, 0) << str(before);
  const uint64_t count = mask->getRedrawCount();

  engine::GlResource::contextReplaced();
  EXPECT_EQ(layer->readPixel(320, 568).a, 0) << "the new canvas starts empty";
  gl.draw(mask);
  // None of the mask's inputs changed, so the loss itself has to call for the redraw, and only
  // once, as the draw below confirms.
  EXPECT_EQ(mask->getRedrawCount(), count + 1);
  Color4B after = layer->readPixel(320, 568);
  EXPECT_EQ(after.r, before.r) << str(after);
  EXPECT_EQ(after.a, before.a) << str(after);
  gl.draw(mask);
  EXPECT_EQ(mask->getRedrawCount(), count + 1);
}

class Ring : public shared_test::GLTest {};

TEST_F(Ring, ThinWhiteRingOfTheGivenRadius) {
  struct Case {
    const char* what;
    bool defaultInit;
    float outer;
  };
  // A ring made by plain init reports a radius of 0 but is drawn with an outer radius of 100, so
  // the expected size is given here and not read from the ring.
  for (Case c : {Case{"create(name, 50)", false, 50}, Case{"plain init", true, 100}}) {
    SCOPED_TRACE(c.what);
    SingleCircle* ring = nullptr;
    if (c.defaultInit) {
      ring = new SingleCircle();
      ASSERT_TRUE(ring->init());
      ring->autorelease();
      EXPECT_FLOAT_EQ(ring->getMyRadius(), 0);
    } else {
      ring = SingleCircle::create("unused", c.outer);
      ASSERT_NE(ring, nullptr);
      EXPECT_FLOAT_EQ(ring->getMyRadius(), c.outer);
    }
    ring->setPosition(160, 284);
    gl.draw(ring);
    // A quarter of a point is half a pixel at two pixels per point, so this hits the middle of the
    // outermost pixel: 49.75 for a radius of 50.
    const float on = c.outer - 0.25f;
    for (Vec2 d : {Vec2(on, 0), Vec2(-on, 0), Vec2(0, on), Vec2(0, -on)}) {
      Color4B got = gl.at(160 + d.x, 284 + d.y);
      EXPECT_GT(got.r, 200) << d.x << "," << d.y << " " << str(got);
    }
    // The centre, 5 points inside the edge and 3 points outside it must stay black, which limits
    // how thick the ring can be.
    for (Vec2 d : {Vec2(0, 0), Vec2(c.outer - 5, 0), Vec2(0, c.outer + 3)}) {
      EXPECT_TRUE(near(gl.at(160 + d.x, 284 + d.y), kBlack)) << d.x << "," << d.y;
    }
  }
}

class Silhouette : public shared_test::GLTest {
 protected:
  // The platform is a global setting and the test ends on iOS, so it is set back to Android for
  // the tests that follow.
  void TearDown() override {
    engine::Device::setPlatform(engine::Platform::Android);
    GLTest::TearDown();
  }
};

TEST_F(Silhouette, GraySpriteDrawsBlackKeepingAlpha) {
  // graySprite gets its program from a different source on each platform, and both have to give
  // the same picture.
  for (engine::Platform platform : {engine::Platform::Android, engine::Platform::IOS}) {
    SCOPED_TRACE(platform == engine::Platform::Android ? "built-in sources" : "shader files");
    engine::Device::setPlatform(platform);
    // 80 x 40 pixels are 40 x 20 points. With its corner at (100, 100) the red half covers x 100
    // to 120 and the clear half 120 to 140, so the probes at 110 and 130 fall in the middle of
    // each.
    engine::Texture* tex = gl.makeTexture(
        platform == engine::Platform::Android ? "half_a.png" : "half_i.png", 80, 40,
        [](int x, int) { return x < 40 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0); });
    engine::Sprite* sprite = engine::Sprite::createWithTexture(tex);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchor(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(100, 100);
    // The white background lets a black silhouette and a transparent part be told apart. This
    // first draw shows that the sprite is red before its program is changed.
    gl.draw(sprite, engine::Color4F(1, 1, 1, 1));
    EXPECT_TRUE(near(gl.at(110, 110), Color4B(255, 0, 0, 255))) << str(gl.at(110, 110));
    QMHelper::graySprite(sprite);
    ASSERT_NE(sprite->getProgram(), nullptr);
    gl.draw(sprite, engine::Color4F(1, 1, 1, 1));
    EXPECT_TRUE(near(gl.at(110, 110), kBlack)) << str(gl.at(110, 110));
    EXPECT_TRUE(near(gl.at(130, 110), kWhite)) << str(gl.at(130, 110));
  }
}

class Overlap : public shared_test::GLTest {
 protected:
  // The function decides for each picture pixel whether it is opaque, while the position is that
  // of the bottom left corner in points. A 40 pixel picture therefore covers 20 points.
  engine::Sprite* sprite(const std::string& name, int w, int h,
                         std::function<bool(int x, int y)> opaque, Vec2 at) {
    engine::Texture* tex = gl.makeTexture(name, w, h, [opaque](int x, int y) {
      return opaque(x, y) ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    engine::Sprite* s = engine::Sprite::createWithTexture(tex);
    s->setAnchor(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(at);
    return s;
  }
};

TEST_F(Overlap, PixelsCoveredByBoth) {
  auto solid = [](int, int) { return true; };
  auto leftHalf = [](int x, int) { return x < 20; };
  auto rightHalf = [](int x, int) { return x >= 20; };
  // Image rows run top-down: y < 8 is the top of a 200 px picture.
  auto topRightCorner = [](int x, int y) { return x >= 192 && y < 8; };
  struct Case {
    const char* what;
    int aw, ah;
    std::function<bool(int, int)> aOpaque;
    Vec2 aAt;
    int bw, bh;
    std::function<bool(int, int)> bOpaque;
    Vec2 bAt;
    bool pixelPerfect;
    bool colliding;
  };
  // Sizes are in pixels and positions in points. With b at x 5 the boxes share 5 to 20, but a is
  // opaque from 0 to 10 and b from 15 to 25, so only the box test reports a hit. In the 200 pixel
  // pictures the boxes share 40,000 pixels and just the top 8 x 8 corner is opaque, so the search
  // must cover the whole area.
  const std::vector<Case> cases = {
      {"boxes touching along an edge", 40, 40, solid, {0, 0}, 40, 40, solid, {20, 0}, true, false},
      {"edge contact, box test", 40, 40, solid, {0, 0}, 40, 40, solid, {20, 0}, false, false},
      {"apart", 40, 40, solid, {0, 0}, 40, 40, solid, {100, 100}, true, false},
      {"box test only", 40, 40, leftHalf, {0, 0}, 40, 40, rightHalf, {5, 0}, false, true},
      {"boxes overlap, opaque parts do not",
       40,
       40,
       leftHalf,
       {0, 0},
       40,
       40,
       rightHalf,
       {5, 0},
       true,
       false},
      {"opaque parts overlap", 40, 40, solid, {50, 50}, 40, 40, solid, {60, 60}, true, true},
      {"one pixel beyond the first 10,000",
       200,
       200,
       topRightCorner,
       {10, 10},
       200,
       200,
       topRightCorner,
       {10, 10},
       true,
       true},
      {"big overlap, corners apart",
       200,
       200,
       topRightCorner,
       {10, 10},
       200,
       200,
       [](int x, int y) { return x < 8 && y >= 192; },
       {10, 10},
       true,
       false},
      {"partly off the canvas",
       100,
       100,
       solid,
       {-30, -30},
       100,
       100,
       solid,
       {-20, -20},
       true,
       true},
  };
  // One canvas serves all the cases in both orders, so anything left over from one check would
  // spoil the next.
  engine::RenderTexture* rt = engine::RenderTexture::create(320, 568);
  ASSERT_NE(rt, nullptr);
  CollisionDetection* detector = CollisionDetection::GetInstance();
  ASSERT_NE(detector->getProgram(), nullptr);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    engine::Sprite* a = sprite("a" + std::to_string(n) + ".png", c.aw, c.ah, c.aOpaque, c.aAt);
    engine::Sprite* b = sprite("b" + std::to_string(n) + ".png", c.bw, c.bh, c.bOpaque, c.bAt);
    EXPECT_EQ(detector->areTheSpritesColliding(a, b, c.pixelPerfect, rt), c.colliding);
    // The answer may not depend on which sprite comes first.
    EXPECT_EQ(detector->areTheSpritesColliding(b, a, c.pixelPerfect, rt), c.colliding);
  }
}

// The pixel test draws the sprites with its own program and blending, so it has to put back what
// each of them had.
TEST_F(Overlap, SpritesKeepTheirOwnProgramAndBlending) {
  auto solid = [](int, int) { return true; };
  engine::Sprite* a = sprite("own_a.png", 40, 40, solid, {0, 0});
  engine::Sprite* b = sprite("own_b.png", 40, 40, solid, {10, 10});
  // One sprite gets a program of its own and the other keeps none, so restoring null is covered as
  // well.
  QMHelper::graySprite(a);
  engine::Program* own = a->getProgram();
  ASSERT_NE(own, nullptr);
  a->setBlendFunc(engine::BlendFunc::ADDITIVE);
  b->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  engine::RenderTexture* rt = engine::RenderTexture::create(320, 568);
  // A hit is asserted with the pixel test on and boxes that really overlap, so the sprites were
  // drawn and the checks below mean something.
  ASSERT_TRUE(CollisionDetection::GetInstance()->areTheSpritesColliding(a, b, true, rt));
  EXPECT_EQ(a->getProgram(), own);
  EXPECT_EQ(b->getProgram(), nullptr);
  EXPECT_TRUE(a->getBlendFunc() == engine::BlendFunc::ADDITIVE);
  EXPECT_TRUE(b->getBlendFunc() == engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

class Labels : public shared_test::GLTest {};

TEST_F(Labels, ChangeLabelWithFontTakesTheOldLabelsPlace) {
  engine::RefPtr<engine::Node> parent = engine::Node::create();
  engine::Label* old = engine::Label::create("Best 12", "ws.ttf", 12);
  ASSERT_NE(old, nullptr);
  // Anchor, position and colour are set to distinct values, so that a new label left at its
  // defaults would be noticed.
  old->setAnchor(Vec2(0, 1));
  old->setPosition(30, 40);
  old->setTextColor(Color4B(200, 10, 10, 255));
  parent->addChild(old);
  // The parent lets go of the old label when it is replaced. This reference keeps it alive, as its
  // parent is checked afterwards.
  engine::RefPtr<engine::Label> keepOld(old);
  engine::Label* fresh = QMHelper::changeLabelWithFont(old, "ws.ttf", 30);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(fresh->getParent(), parent.get());
  // Still one child: the new label replaces the old one and is not added beside it.
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(fresh->getString(), "Best 12");
  EXPECT_FLOAT_EQ(fresh->getFontSize(), 30);
  EXPECT_EQ(fresh->getFontFile(), "ws.ttf");
  EXPECT_EQ(fresh->getAnchor(), Vec2(0, 1));
  EXPECT_EQ(fresh->getPosition(), Vec2(30, 40));
  EXPECT_TRUE(fresh->getTextColor() == Color4B(200, 10, 10, 255));
  // A size of 0 x 0 means that the text is not confined to a box.
  EXPECT_TRUE(fresh->getDimensions().width == 0 && fresh->getDimensions().height == 0);
  EXPECT_EQ(fresh->getHorizontalAlignment(), engine::TextHAlign::Left);
  EXPECT_EQ(fresh->getVerticalAlignment(), engine::TextVAlign::Top);
}

}  // namespace
