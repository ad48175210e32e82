// The scroll view: offsets, dragging with a bounce, and taps against drags on a button inside.
#include <gtest/gtest.h>

#include <vector>

#include "../scenefile/SceneFixture.h"
#include "engine/draw/ColorLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// A 200 x 200 view at (60, 100) over a 200 x 600 container showing its top (offset -400). The
// button sits at (100, 500) in the container: (160, 200) in the world. A second button at
// (100, 380) is at (160, 80) in the world: under the view, clipped away.
class Scrolling : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    if (HasFatalFailure()) return;
    picture("row.png", 100, 40);
    Node* content = Node::create();
    content->setContentSize(Size(200, 600));
    view = ScrollView::create(Size(200, 200), content);
    view->setPosition(60, 100);
    scene->addChild(view);
    view->setContentOffset(Vec2(0, -400));
    button = Button::create("row.png");
    button->setPosition(100, 500);
    content->addChild(button);
    hidden = Button::create("row.png");
    hidden->setPosition(100, 380);
    content->addChild(hidden);
    for (Button* b : {button, hidden}) {
      for (ButtonEvent e : {ButtonEvent::TouchDown, ButtonEvent::UpInside, ButtonEvent::UpOutside,
                            ButtonEvent::Cancel}) {
        b->addHandler(e, [this, b](Ref*, ButtonEvent ev) {
          (b == button ? events : hiddenEvents).push_back(ev);
        });
      }
    }
    frames(1);
  }
  float offsetY() const { return view->getContentOffset().y; }

  ScrollView* view = nullptr;
  Button* button = nullptr;
  Button* hidden = nullptr;
  std::vector<ButtonEvent> events, hiddenEvents;
};

using E = ButtonEvent;

TEST_F(Scrolling, OffsetRangeAndAnimatedOffset) {
  EXPECT_EQ(view->getMinContentOffset(), Vec2(0, -400));
  EXPECT_EQ(view->getMaxContentOffset(), Vec2(0, 0));
  view->setContentOffset(Vec2(0, -100), true);
  EXPECT_FLOAT_EQ(offsetY(), -400);  // animated: not there yet
  frames(3);
  EXPECT_GT(offsetY(), -400);
  EXPECT_LT(offsetY(), -100);
  frames(10);
  EXPECT_FLOAT_EQ(offsetY(), -100);
}

TEST_F(Scrolling, AShortMoveIsATapForTheButtonInside) {
  touch(TouchPhase::Began, Vec2(160, 200));
  touch(TouchPhase::Moved, Vec2(162, 200 + ScrollView::kTapThreshold - 2));
  touch(TouchPhase::Ended, Vec2(162, 200 + ScrollView::kTapThreshold - 2));
  EXPECT_EQ(events, (std::vector<E>{E::TouchDown, E::UpInside}));
  EXPECT_FLOAT_EQ(offsetY(), -400);
}

TEST_F(Scrolling, ALongerMoveScrollsAndCancelsTheTap) {
  touch(TouchPhase::Began, Vec2(160, 200));
  touch(TouchPhase::Moved, Vec2(160, 215));
  EXPECT_TRUE(view->isDragging());
  EXPECT_EQ(events, (std::vector<E>{E::TouchDown, E::Cancel}));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_FLOAT_EQ(offsetY(), -385);  // the container follows the finger
  touch(TouchPhase::Moved, Vec2(160, 235));
  EXPECT_FLOAT_EQ(offsetY(), -365);
  touch(TouchPhase::Ended, Vec2(160, 235));
  EXPECT_EQ(events, (std::vector<E>{E::TouchDown, E::Cancel}));  // no up inside
  EXPECT_FALSE(view->isDragging());
  frames(20);
  EXPECT_FLOAT_EQ(offsetY(), -365);  // in range: it stays
}

TEST_F(Scrolling, DraggingPastAnEndBouncesBack) {
  // Empty space of the view, so the view itself takes the touch.
  touch(TouchPhase::Began, Vec2(70, 280));
  touch(TouchPhase::Moved, Vec2(70, 260));  // down past the top of the list
  touch(TouchPhase::Moved, Vec2(70, 240));
  EXPECT_LT(offsetY(), -400);
  EXPECT_GT(offsetY(), -440);  // slower than the finger beyond the end
  touch(TouchPhase::Ended, Vec2(70, 240));
  frames(30);
  EXPECT_FLOAT_EQ(offsetY(), -400);

  view->setBounceable(false);
  touch(TouchPhase::Began, Vec2(70, 280));
  touch(TouchPhase::Moved, Vec2(70, 250));
  EXPECT_FLOAT_EQ(offsetY(), -400);
  touch(TouchPhase::Ended, Vec2(70, 250));
}

TEST_F(Scrolling, WhatTheViewClipsAwayTakesNoTouch) {
  touch(TouchPhase::Began, Vec2(160, 80));
  touch(TouchPhase::Ended, Vec2(160, 80));
  EXPECT_TRUE(hiddenEvents.empty());
  // Scrolled into view, it does.
  view->setContentOffset(Vec2(0, -300));
  touch(TouchPhase::Began, Vec2(160, 180));
  touch(TouchPhase::Ended, Vec2(160, 180));
  EXPECT_EQ(hiddenEvents, (std::vector<E>{E::TouchDown, E::UpInside}));
}

TEST_F(Scrolling, DrawsOnlyInsideTheView) {
  // A red layer over the whole container: from y -300 to 300 in the world.
  ColorLayer* red = ColorLayer::create(Color4B(255, 0, 0, 255), 200, 600);
  view->getContainer()->addChild(red, -1);
  gl->draw(scene);
  EXPECT_TRUE(support::near(gl->at(80, 250), Color4B(255, 0, 0, 255)))
      << support::str(gl->at(80, 250));
  EXPECT_TRUE(support::near(gl->at(160, 50), Color4B(0, 0, 0, 255)))  // under the view
      << support::str(gl->at(160, 50));
  EXPECT_TRUE(support::near(gl->at(30, 200), Color4B(0, 0, 0, 255)));  // left of it
  view->setClippingToBounds(false);
  gl->draw(scene);
  EXPECT_TRUE(support::near(gl->at(160, 50), Color4B(255, 0, 0, 255)));
}

}  // namespace
