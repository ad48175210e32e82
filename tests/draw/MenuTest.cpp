// Menus of image items: what a touch selects, activates and swallows, on real GL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/Menu.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

namespace {
// One flat colour per item state, so reading a single pixel tells which of the three images is
// drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class MenuTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stage has to exist before the PNGs, since writePng is called on it and the later draws
    // need its GL context.
    gl = std::make_unique<GLTestStage>(640, 1136, 2.0f);
    ASSERT_TRUE(gl->ok());
    // 40 x 40 points at scale 2.
    normal = gl->writePng("normal.png", 80, 80, [](int, int) { return kRed; });
    selected = gl->writePng("selected.png", 80, 80, [](int, int) { return kGreen; });
    disabled = gl->writePng("disabled.png", 80, 80, [](int, int) { return kBlue; });
    root = Node::create();
  }
  void TearDown() override {
    // gtest calls TearDown even when an assertion in SetUp fails, and root is still null then.
    // Otherwise onExit balances the onEnter a test made by hand. The dispatcher is shared by the
    // whole process, so its listeners go too, and root is released while the GL stage still
    // exists.
    if (root && root->isRunning()) root->onExit();
    EventDispatcher::instance().removeAllListeners();
    root = nullptr;
    gl.reset();
  }
  // The second argument stays 0 in every call, so Began, the Moved steps and Ended belong to one
  // and the same touch.
  void touch(TouchPhase phase, Vec2 at) {
    EventDispatcher::instance().dispatchTouch(phase, 0, at, root.get());
  }
  std::unique_ptr<GLTestStage> gl;
  std::string normal, selected, disabled;
  RefPtr<Node> root;
};
}  // namespace

// Two things are decided at different moments. Whether the menu claims the touch is settled at
// Began: a press that lands outside reaches the listener below even if it slides onto the item
// later. Whether the item activates is settled at Ended, by where the finger is then.
TEST_F(MenuTouch, ReleaseOnTheItemActivatesItAndTheMenuSwallowsWhatItClaims) {
  struct Case {
    const char* what;
    bool itemEnabled;
    bool menuEnabled;
    std::vector<Vec2> path;  // down, moves..., up
    int activations;
    int reachesListenerBelow;  // touches that get past the menu
  };
  // The item is 40 x 40 points around (100, 200), so it covers 80..120 by 180..220. The point
  // inToo is 15 off the centre on both axes and still inside; out lies 80 past the right edge.
  const Vec2 in(100, 200), inToo(115, 185), out(200, 200);
  const Case cases[] = {
      {"tap inside", true, true, {in, in}, 1, 0},
      {"down inside, slide, up inside", true, true, {in, inToo, inToo}, 1, 0},
      {"tap outside", true, true, {out, out}, 0, 1},
      {"down inside, slide out, up outside", true, true, {in, out, out}, 0, 0},
      {"down inside, up outside", true, true, {in, out}, 0, 0},
      {"down outside, slide in, up inside", true, true, {out, in, in}, 0, 1},
      {"leave and come back", true, true, {in, out, in, in}, 1, 0},
      {"disabled item", false, true, {in, in}, 0, 1},
      {"disabled menu", true, false, {in, in}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root->removeAllChildren();
    // The previous pass's listener captured that pass's counter by reference, and the counter is
    // gone by now, so the listener must be removed before another touch is sent.
    EventDispatcher::instance().removeAllListeners();
    int activations = 0, below = 0;
    Ref* sender = nullptr;
    MenuItemImage* item = MenuItemImage::create(normal, selected, disabled, [&](Ref* s) {
      ++activations;
      sender = s;
    });
    ASSERT_NE(item, nullptr);
    item->setPosition(100, 200);
    item->setEnabled(c.itemEnabled);
    Menu* menu = Menu::create({item});
    menu->setPosition(Vec2::ZERO);
    menu->setEnabled(c.menuEnabled);
    root->addChild(menu);
    // A listener asked after every node's: it sees only what the menu lets through.
    TouchListener* rest = TouchListener::create();
    rest->onBegan = [&](Touch*) {
      // Called for Began, so it counts whole touches and not their phases.
      ++below;
      return true;
    };
    EventDispatcher::instance().addListener(rest, 1);
    // Entered on the first pass and left running; later passes add their menu to a root that is
    // already running.
    if (!root->isRunning()) root->onEnter();

    touch(TouchPhase::Began, c.path.front());
    // Sends the points between the first and the last. {in, out, in, in} gives two moves, while a
    // path of two points gives none, so "down inside, up outside" is released at a point no move
    // has announced.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) touch(TouchPhase::Moved, c.path[i]);
    touch(TouchPhase::Ended, c.path.back());
    EXPECT_EQ(activations, c.activations);
    if (c.activations) {
      EXPECT_EQ(sender, item);
    }
    EXPECT_EQ(below, c.reachesListenerBelow);
    // Holds for every case: however the touch ends, the item must not stay in its pressed look.
    EXPECT_FALSE(item->isSelected());
  }
}

// The steps build on each other: each acts on the state the one before left, then the scene is
// drawn again and the centre of both items is read.
TEST_F(MenuTouch, ImagesFollowPressAndEnabledState) {
  MenuItemImage* a = MenuItemImage::create(normal, selected, disabled);
  MenuItemImage* b = MenuItemImage::create(normal, selected);  // no disabled image
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getContentSize(), Size(40, 40));
  // At 40 points wide the items cover 60..100 and 180..220 across, so each probe sees one item.
  a->setPosition(80, 300);
  b->setPosition(200, 300);
  Menu* menu = Menu::create({a, b});
  menu->setPosition(Vec2::ZERO);
  root->addChild(menu);
  root->onEnter();
  struct Step {
    const char* what;
    std::function<void()> act;
    Color4B atA, atB;
  };
  // One touch lasts from "a pressed" to "released", and sliding moves the pressed look from a to
  // b. Once disabled, a turns blue, while b, made without a disabled image, keeps showing its
  // normal red one.
  const Step steps[] = {
      {"at rest", [] {}, kRed, kRed},
      {"a pressed", [&] { touch(TouchPhase::Began, Vec2(80, 300)); }, kGreen, kRed},
      {"slid onto b", [&] { touch(TouchPhase::Moved, Vec2(200, 300)); }, kRed, kGreen},
      {"released", [&] { touch(TouchPhase::Ended, Vec2(200, 300)); }, kRed, kRed},
      {"both disabled",
       [&] {
         a->setEnabled(false);
         b->setEnabled(false);
       },
       kBlue, kRed},
      {"press on a disabled item", [&] { touch(TouchPhase::Began, Vec2(80, 300)); }, kBlue, kRed},
      {"enabled again",
       [&] {
         // Ends the touch begun while both were disabled, before a is enabled again. b stays
         // disabled and still shows red.
         touch(TouchPhase::Ended, Vec2(80, 300));
         a->setEnabled(true);
       },
       kRed, kRed},
  };
  for (const Step& s : steps) {
    s.act();
    gl->draw(root.get());
    EXPECT_TRUE(near(gl->at(80, 300), s.atA, 4)) << s.what << " a " << str(gl->at(80, 300));
    EXPECT_TRUE(near(gl->at(200, 300), s.atB, 4)) << s.what << " b " << str(gl->at(200, 300));
  }
  // A missing image file gives no item.
  EXPECT_EQ(MenuItemImage::create(gl->tempDir() + "/none.png", selected), nullptr);
}

TEST_F(MenuTouch, TheMenuDrawnOnTopIsAskedFirst) {
  int lowCalls = 0, highCalls = 0;
  MenuItemImage* low = MenuItemImage::create(normal, selected, [&](Ref*) { ++lowCalls; });
  MenuItemImage* high = MenuItemImage::create(normal, selected, [&](Ref*) { ++highCalls; });
  low->setPosition(100, 200);
  // low covers 80..120 by 180..220 and high 90..130 by 190..230, so the touch at (105, 205) lies
  // on both items and the drawing order has to decide.
  high->setPosition(110, 210);  // overlapping
  Menu* lowMenu = Menu::create({low});
  Menu* highMenu = Menu::create({high});
  lowMenu->setPosition(Vec2::ZERO);
  highMenu->setPosition(Vec2::ZERO);
  root->addChild(lowMenu, 1);
  root->addChild(highMenu, 2);
  root->onEnter();
  touch(TouchPhase::Began, Vec2(105, 205));
  touch(TouchPhase::Ended, Vec2(105, 205));
  EXPECT_EQ(highCalls, 1);
  EXPECT_EQ(lowCalls, 0);
  // Puts highMenu at 0, below lowMenu at 1, while the scene is running. The next touch has to
  // follow the new order; the counters run on, so highCalls stays at 1.
  highMenu->setLocalZOrder(0);
  touch(TouchPhase::Began, Vec2(105, 205));
  touch(TouchPhase::Ended, Vec2(105, 205));
  EXPECT_EQ(highCalls, 1);
  EXPECT_EQ(lowCalls, 1);
}

TEST_F(MenuTouch, StandsAtTheWindowCentreAndFadesWithItsItems) {
  Stage& stage = Stage::instance();
  // The stage is shared, so its sizes are kept here and put back at the end. The new ones must be
  // set before Menu::create, because the position checked below is the one the menu has straight
  // after creation.
  const Size view = stage.getViewSize(), design = stage.getDesignResolution();
  stage.setViewSize(Size(640, 1136));
  stage.setDesignResolution(Size(320, 480));  // the window: 320 x 568 points
  int calls = 0;
  MenuItemImage* item = MenuItemImage::create(normal, selected, [&](Ref*) { ++calls; });
  ASSERT_NE(item, nullptr);
  item->setPosition(50, 50);
  Menu* menu = Menu::create({item});
  EXPECT_EQ(menu->getPosition(), Vec2(160, 284));
  root->addChild(menu);
  root->onEnter();
  // Item space (50, 50) shows 50 right of and 50 above the centre, and takes touches there.
  const Vec2 onItem(210, 334);
  struct Step {
    uint8_t menuOpacity;
    Color3B menuColor;
    Color4B seen;
  };
  // The item's red 255 is scaled by the menu's opacity and by the red of its colour, over black.
  // Opacity 128 gives 255 * 128 / 255 = 128, and so does a tint whose red is 128.
  const Step steps[] = {
      {255, Color3B::WHITE, kRed},
      {0, Color3B::WHITE, Color4B(0, 0, 0, 255)},
      {128, Color3B::WHITE, Color4B(128, 0, 0, 255)},
      {255, Color3B(0, 255, 255), Color4B(0, 0, 0, 255)},  // red tinted cyan: nothing left
      {255, Color3B(128, 255, 255), Color4B(128, 0, 0, 255)},
  };
  for (const Step& s : steps) {
    menu->setOpacity(s.menuOpacity);
    menu->setColor(s.menuColor);
    gl->draw(root.get());
    EXPECT_TRUE(near(gl->at(onItem), s.seen, 4))
        << int(s.menuOpacity) << " " << str(gl->at(onItem)) << " want " << str(s.seen);
    // The item covers 190..230 by 314..354, so the menu's own position stays black in every step.
    EXPECT_TRUE(near(gl->at(160, 284), Color4B(0, 0, 0, 255), 4)) << str(gl->at(160, 284));
  }
  touch(TouchPhase::Began, onItem);
  touch(TouchPhase::Ended, onItem);
  EXPECT_EQ(calls, 1);
  stage.setViewSize(view);
  stage.setDesignResolution(design);
}
