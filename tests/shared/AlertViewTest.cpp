// The message box: entrance, presses, dismissal, swallowing and its callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLSupport.h"
#include "Shared/QMAlertView.h"
#include "SharedTestSupport.h"
#include "engine/action/Actions.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

using engine::Vec2;

namespace {

// Half of each side: 320 / 2 = 160 and 568 / 2 = 284. The box sits here and its buttons are placed
// relative to it, so adding a button's offset to this gives the stage point to tap.
const Vec2 kCentre(160, 284);  // of 320 x 568 points

// Every test starts with an empty scene already running on the stage, and presses are recorded
// instead of acted on.
class AlertView : public shared_test::GLTest {
 protected:
  // The scene is run and stepped once here, so that a box added by a test joins a scene that is
  // already on the stage.
  void SetUp() override {
    GLTest::SetUp();
    scene = engine::Scene::create();
    stage.run(scene);
    stage.step();
  }
  // A callback that is not wanted stays an empty function, which is how a test asks for a box
  // without one. The lambdas write into the fixture's own vectors.
  QMAlertView* box(bool twoButtons, bool withConfirm, bool withCancel) {
    QMAlertView::Callback confirm, cancel;
    if (withConfirm) confirm = [this](engine::Ref* b) { confirms.push_back(b); };
    if (withCancel) cancel = [this](engine::Ref* b) { cancels.push_back(b); };
    return QMAlertView::createWithMessage("Spend 5 carrots?", twoButtons, confirm, cancel);
  }
  engine::Scene* scene = nullptr;
  // These pointers are not retained. They are only counted and compared, so a test that reads the
  // box afterwards has to hold it itself.
  std::vector<engine::Ref*> confirms, cancels;
};

// The layer below is plain white, so that the dimming can be measured exactly in the drawn frame.
TEST_F(AlertView, DropsInOverADimLayerCoveringTheScreen) {
  engine::ColorLayer* below = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255));
  scene->addChild(below);
  QMAlertView* b = box(true, true, true);
  ASSERT_NE(b, nullptr);
  b->showInNode(scene);
  EXPECT_EQ(b->getParent(), scene);
  EXPECT_EQ(b->getLocalZOrder(), 500);
  EXPECT_EQ(b->getPosition(), kCentre);
  EXPECT_EQ(b->getBgLayer()->getOpacity(), 0);
  // 568 is the height of the screen: the window has to start at least that far up from its resting
  // place at 0.
  EXPECT_GE(b->getBgWindow()->getPositionY(), 568);

  // The layer fades in within the first 0.1 s and the window lands within 0.1 + 0.25 = 0.35 s. The
  // other tests advance by 0.35 to get past the entrance.
  stage.advance(0.1);
  EXPECT_EQ(b->getBgLayer()->getOpacity(), 150);
  stage.advance(0.25);
  EXPECT_EQ(b->getBgWindow()->getPosition(), Vec2(0, 0));
  EXPECT_EQ(b->getLabel()->getPosition(), Vec2(0, 20));
  // Positions are relative to the centre of the box: cancel is at (160 - 50, 284 - 95) = (110,
  // 189) on the stage and confirm at (210, 189).
  EXPECT_EQ(b->getCancelButton()->getPosition(), Vec2(-50, -95));
  EXPECT_EQ(b->getConfirmButton()->getPosition(), Vec2(50, -95));
  EXPECT_EQ(b->getLabel()->getString(), "Spend 5 carrots?");

  // The dim layer covers the visible area at 150 / 255 black.
  EXPECT_EQ(b->getBgLayer()->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
  gl.draw(scene);
  // Two opposite corners and a point at the left edge, all clear of the window. Black at 150 / 255
  // over white leaves 255 - 150 = 105 in each channel.
  for (Vec2 p : {Vec2(3, 3), Vec2(316, 564), Vec2(5, 300)}) {
    EXPECT_TRUE(support::near(gl.at(p), engine::Color4B(105, 105, 105, 255), 4))
        << p.x << "," << p.y << " " << support::str(gl.at(p));
  }
}

// Each case performs its presses in a single frame, and the first one that the box accepts decides
// the outcome. Later presses must neither add a callback nor switch to the other one.
TEST_F(AlertView, PressRules) {
  enum Op { Confirm, Cancel, DismissAnimated, DismissNow };
  struct Case {
    const char* what;
    bool twoButtons, withConfirm, withCancel;
    std::vector<Op> ops;
    size_t confirmsRun, cancelsRun;
    bool removedAtOnce;
  };
  // The two kinds of missing callback differ. Cancel without a callback still dismisses the box,
  // while confirm without one leaves it open, so the cancel that follows is accepted and runs.
  const Case cases[] = {
      {"one button, no cancel callback", false, true, false, {Cancel}, 0, 0, false},
      {"one button with a cancel callback", false, true, true, {Cancel}, 0, 1, false},
      {"confirm then cancel", true, true, true, {Confirm, Cancel}, 1, 0, false},
      {"cancel then confirm", true, true, true, {Cancel, Confirm}, 0, 1, false},
      {"confirm twice", true, true, true, {Confirm, Confirm}, 1, 0, false},
      {"confirm without a confirm callback is ignored",
       true,
       false,
       true,
       {Confirm, Cancel},
       0,
       1,
       false},
      {"dismissed animated", true, true, true, {DismissAnimated, Confirm, Cancel}, 0, 0, false},
      {"dismissed at once",
       true,
       true,
       true,
       {DismissNow, Confirm, Cancel, DismissNow},
       0,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    confirms.clear();
    cancels.clear();
    // The reference keeps the box alive after it has left the scene, because its parent and state
    // are still read then.
    engine::RefPtr<QMAlertView> b = box(c.twoButtons, c.withConfirm, c.withCancel);
    ASSERT_TRUE(b);
    b->showInNode(scene);
    stage.advance(0.35);
    // All in one frame: well within the 0.23 s before the box acts.
    for (Op op : c.ops) {
      switch (op) {
        case Confirm:
          b->confirmCallBack(nullptr, engine::ButtonEvent::UpInside);
          break;
        case Cancel:
          b->cancelCallBack(nullptr, engine::ButtonEvent::UpInside);
          break;
        case DismissAnimated:
          b->dismissWithAnimation(true);
          break;
        case DismissNow:
          b->dismissWithAnimation(false);
          break;
      }
    }
    stage.step();
    // A single frame separates the two dismissals: without animation the box has already lost its
    // parent, with it the box is still attached.
    EXPECT_EQ(b->getParent() == nullptr, c.removedAtOnce);
    EXPECT_TRUE(confirms.empty() && cancels.empty());  // nothing before the box has left
    if (!c.removedAtOnce) {
      // The dim layer is gone within 0.1 s of the press.
      stage.advance(0.1);
      EXPECT_EQ(b->getBgLayer()->getOpacity(), 0);
      // About 0.1 + 0.08 = 0.18 s after the press, which is still short of 0.23 s, so the box has
      // to be in the scene although its dim layer has faded out.
      stage.advance(0.08);
      EXPECT_EQ(b->getParent(), scene);
    }
    // This carries the time well past 0.23 s, so the removal and any callback have happened by
    // now.
    stage.advance(0.3);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(confirms.size(), c.confirmsRun);
    EXPECT_EQ(cancels.size(), c.cancelsRun);
    // The callback receives the box itself, not the sender, which was null in the calls above.
    for (engine::Ref* r : confirms) EXPECT_EQ(r, b.get());
    for (engine::Ref* r : cancels) EXPECT_EQ(r, b.get());
    EXPECT_NE(b->getState(), 0);
  }
}

TEST_F(AlertView, TouchesGoToItsButtonsAndNothingBelow) {
  int belowBegan = 0;
  engine::Node* under = engine::Node::create();
  scene->addChild(under);
  engine::TouchListener* listener = engine::TouchListener::create();
  listener->onBegan = [&belowBegan](engine::Touch*) {
    ++belowBegan;
    return true;
  };
  engine::EventDispatcher::instance().addListener(listener, under);

  // The tap without a box proves that the listener can be reached, so a count that stays at 1
  // later on is the work of the box.
  stage.tap(Vec2(20, 20));
  stage.step();
  ASSERT_EQ(belowBegan, 1);

  engine::RefPtr<QMAlertView> b = box(true, true, true);
  b->showInNode(scene);
  stage.advance(0.35);
  // Capturing starts only after the entrance, so the message has to come from the tap that
  // follows.
  shared_test::LogCapture log;
  stage.tap(Vec2(20, 20));  // outside the window
  stage.step();
  EXPECT_EQ(belowBegan, 1);
  EXPECT_TRUE(log.has("touch menu"));

  stage.tap(kCentre + Vec2(50, -95));  // the confirm button
  stage.advance(0.3);
  EXPECT_EQ(confirms.size(), 1u);
  EXPECT_EQ(b->getParent(), nullptr);
  stage.tap(Vec2(20, 20));
  stage.step();
  // One more than before the box: taps get through again once it has gone, and the tap on the
  // confirm button did not reach the listener either.
  EXPECT_EQ(belowBegan, 2);
}

// Both callbacks are supplied, yet only cancel can run. The lone button sits in the middle, at x 0
// instead of -50.
TEST_F(AlertView, TheSingleButtonIsTheCancelButton) {
  QMAlertView* b = box(false, true, true);
  b->showInNode(scene);
  stage.advance(0.35);
  EXPECT_EQ(b->getConfirmButton(), nullptr);
  ASSERT_NE(b->getCancelButton(), nullptr);
  EXPECT_EQ(b->getCancelButton()->getPosition(), Vec2(0, -95));
  stage.tap(kCentre + Vec2(0, -95));
  stage.advance(0.3);
  EXPECT_EQ(cancels.size(), 1u);
  EXPECT_TRUE(confirms.empty());
}

TEST_F(AlertView, ACallbackMayRemoveTheBox) {
  std::string seen;
  QMAlertView* b = QMAlertView::createWithMessage(
      "Bye", true,
      [&seen](engine::Ref* r) {
        auto* v = static_cast<QMAlertView*>(r);
        // The box removes itself while its own callback is running, then is read once more. It
        // must therefore stay alive until the callback returns, and its own removal must cope with
        // having no parent.
        v->removeFromParent();
        seen = v->getMessage();  // still alive here
      },
      nullptr);
  b->showInNode(scene);
  stage.advance(0.35);
  b->confirmCallBack(nullptr, engine::ButtonEvent::UpInside);
  stage.advance(0.3);
  EXPECT_EQ(seen, "Bye");
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AlertView, EmptyBoxIsADimLayerAndAStretchedWindow) {
  engine::RefPtr<QMAlertView> b = QMAlertView::createEmpty(engine::Size(200, 120));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->getChildrenCount(), 2u);
  EXPECT_EQ(b->getLabel(), nullptr);
  EXPECT_EQ(b->getCancelButton(), nullptr);
  b->showInNode(scene);
  stage.advance(0.35);
  // The bounding box includes scaling, so this checks the size as shown and not the size of the
  // picture that is stretched.
  engine::Rect r = b->getBgWindow()->getBoundingBox();
  EXPECT_NEAR(r.size.width, 200, 1e-3);
  EXPECT_NEAR(r.size.height, 120, 1e-3);
  b->dismissWithAnimation(false);
  // No frame is stepped in between: dismissal without animation takes effect inside the call.
  EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(AlertView, UpdateImageMovesOnlyASpriteFirstChild) {
  QMAlertView* b = box(true, true, true);
  b->showInNode(scene);
  stage.advance(0.35);
  b->updateImage();  // the first child is the dim layer: nothing happens
  EXPECT_EQ(b->getBgLayer()->getNumberOfRunningActions(), 0u);

  engine::Sprite* hand = engine::Sprite::create("wt_window_button_yes.png");
  ASSERT_NE(hand, nullptr);
  hand->setPosition(30, 120);
  // The order of -1 sorts the sprite in front of the dim layer in the child list, which makes it
  // the first child that updateImage looks at.
  b->addChild(hand, -1);
  ASSERT_EQ(b->getChildAt(0), hand);
  // "<temp>/hand1.png" is the picture of step 1.
  gl.writePng("hand1.png", 8, 8, [](int, int) { return engine::Color4B(0, 255, 0, 255); });
  // This is only the start of the path: the current number and ".png" are appended, so number 1
  // gives hand1.png.
  b->setHandFileName(gl.tempDir() + "/hand");
  engine::Texture* before = hand->getTexture();
  struct Step {
    int num;
    float scaleY;
    float y;
  };
  // With number 0 the sprite goes to y -300 or, when flipped by a negative scale, to 300, and
  // keeps its picture. Number 1 brings it to y 0 with the new picture. The x of 30 is kept
  // throughout.
  for (Step s : {Step{0, 1, -300}, Step{0, -1, 300}, Step{1, 1, 0}}) {
    b->setCurrentNum(s.num);
    hand->setScaleY(s.scaleY);
    b->updateImage();
    stage.advance(0.45);
    EXPECT_EQ(hand->getPosition(), Vec2(30, s.y)) << s.num << " " << s.scaleY;
    EXPECT_EQ(hand->getTexture() != before, s.num != 0);
  }
}

}  // namespace
