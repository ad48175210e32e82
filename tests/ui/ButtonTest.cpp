// The button control's touch rules, states, zoom and cascading.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../scenefile/SceneFixture.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Puts one button in a holder under the scene and records its six kinds of event in the order they
// come. Tests send touches through the fixture and compare the whole record, so an extra event
// fails as surely as a missing one.
class Buttons : public SceneFixture {
 public:
  void SetUp() override {
    SceneFixture::SetUp();
    // A fatal failure in the base only returns from the base's SetUp. Without this check the code
    // below would go on with a scene that may not exist.
    if (HasFatalFailure()) return;
    picture("btn.png", 100, 40);
    picture("btn_down.png", 100, 40);
    picture("btn_off.png", 100, 40);
    // The extra level lets a test hide or detach an ancestor while the button's own flags stay as
    // they were.
    holder = Node::create();
    scene->addChild(holder, 1);
    button = Button::create("btn.png", "", "", 0);
    ASSERT_TRUE(button);
    button->setPosition(160, 240);  // covers x 110..210, y 220..260
    holder->addChild(button);
    for (ButtonEvent e : {ButtonEvent::TouchDown, ButtonEvent::DragInside, ButtonEvent::DragOutside,
                          ButtonEvent::UpInside, ButtonEvent::UpOutside, ButtonEvent::Cancel}) {
      button->addHandler(e, [this](Ref* sender, ButtonEvent ev) {
        EXPECT_EQ(sender, button);
        events.push_back(ev);
      });
    }
  }
  // Plain pointers that hold no reference: the scene tree keeps both nodes alive, so a test that
  // detaches one must hold it itself.
  Node* holder = nullptr;
  Button* button = nullptr;
  std::vector<ButtonEvent> events;
};

using E = ButtonEvent;

// Runs one table of cases against the same button. Each case may change the button or its holder,
// then plays its touches and names the exact events they must give.
TEST_F(Buttons, TouchRules) {
  struct Step {
    TouchPhase phase;
    Vec2 at;
  };
  // The button spans x 110..210 and y 220..260, so in2 at (200, 255) is still inside, near a
  // corner, while out misses on both axes.
  const Vec2 in(160, 240), in2(200, 255), out(300, 400);
  const struct {
    const char* what;
    // Null when the case needs no change. It gets the fixture as an argument because the table is
    // built before the loop runs.
    std::function<void(Buttons*)> setup;
    std::vector<Step> steps;
    // Empty means the button must ignore the touch altogether. That holds for one that begins
    // outside and slides on: only the place where a touch begins lets the button take it.
    std::vector<E> expected;
  } cases[] = {
      {"tap inside",
       nullptr,
       {{TouchPhase::Began, in}, {TouchPhase::Ended, in}},
       {E::TouchDown, E::UpInside}},
      {"begins outside",
       nullptr,
       {{TouchPhase::Began, out}, {TouchPhase::Moved, in}, {TouchPhase::Ended, in}},
       {}},
      {"dragged out",
       nullptr,
       {{TouchPhase::Began, in}, {TouchPhase::Moved, out}, {TouchPhase::Ended, out}},
       {E::TouchDown, E::DragOutside, E::UpOutside}},
      {"dragged out and back",
       nullptr,
       {{TouchPhase::Began, in},
        {TouchPhase::Moved, out},
        {TouchPhase::Moved, in2},
        {TouchPhase::Ended, in2}},
       {E::TouchDown, E::DragOutside, E::DragInside, E::UpInside}},
      {"cancelled",
       nullptr,
       {{TouchPhase::Began, in}, {TouchPhase::Cancelled, in}},
       {E::TouchDown, E::Cancel}},
      {"disabled",
       [](Buttons* t) { t->button->setEnabled(false); },
       {{TouchPhase::Began, in}, {TouchPhase::Ended, in}},
       {}},
      {"hidden",
       [](Buttons* t) { t->button->setVisible(false); },
       {{TouchPhase::Began, in}, {TouchPhase::Ended, in}},
       {}},
      {"ancestor hidden",
       [](Buttons* t) { t->holder->setVisible(false); },
       {{TouchPhase::Began, in}, {TouchPhase::Ended, in}},
       {}},
      {"off the stage",
       [](Buttons* t) { t->holder->removeFromParent(false); },
       {{TouchPhase::Began, in}, {TouchPhase::Ended, in}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Detaching the holder drops its parent's reference. This one keeps it, and the button inside
    // it, alive through the touches and checks of the pass.
    RefPtr<Node> keep(holder);
    // Undoes what the setup of an earlier case changed, so the cases do not depend on each other.
    button->setEnabled(true);
    button->setVisible(true);
    holder->setVisible(true);
    if (!holder->getParent()) scene->addChild(holder, 1);
    frames(1);
    events.clear();
    // Runs after the record is cleared and before the first touch, so the button meets the touch
    // already in the changed state.
    if (c.setup) c.setup(this);
    for (const Step& s : c.steps) touch(s.phase, s.at);
    EXPECT_EQ(events, c.expected);
    // However the touch ended, by release, drag or cancel, the button must not be left looking
    // pressed.
    EXPECT_FALSE(button->isHighlighted());
  }
}

// A touch layer under the button: it sees only the touches the button does not take.
class CountingLayer : public Layer {
 public:
  // Returns an autoreleased layer: the caller owns nothing, and the layer lives on only once a
  // parent has taken it.
  static CountingLayer* create() {
    auto* l = new CountingLayer();
    l->init();
    l->autorelease();
    return l;
  }
  bool onTouchBegan(Touch*) override {
    ++began;
    // Claims the touch, so began counts each touch that gets past whatever lies above this layer.
    return true;
  }
  int began = 0;
};

// Checks both sides of swallowing: a touch the button takes never reaches the layer, and one it
// refuses does.
TEST_F(Buttons, SwallowsTheTouchesItTakesFromALayerBeneath) {
  CountingLayer* layer = CountingLayer::create();
  layer->setTouchEnabled(true);
  scene->addChild(layer, 0);  // under the holder (z 1)
  touch(TouchPhase::Began, Vec2(160, 240));
  touch(TouchPhase::Ended, Vec2(160, 240));
  EXPECT_EQ(layer->began, 0);
  EXPECT_EQ(events, (std::vector<E>{E::TouchDown, E::UpInside}));
  // (20, 20) lies outside the button. The new touch id makes this a touch of its own rather than
  // more of the first.
  touch(TouchPhase::Began, Vec2(20, 20), 2);
  touch(TouchPhase::Ended, Vec2(20, 20), 2);
  EXPECT_EQ(layer->began, 1);
  // A disabled button lets the touch through.
  button->setEnabled(false);
  touch(TouchPhase::Began, Vec2(160, 240), 3);
  touch(TouchPhase::Ended, Vec2(160, 240), 3);
  // The count runs on through the test: 1 from the touch beside the button, plus 1 from the touch
  // on the disabled one.
  EXPECT_EQ(layer->began, 2);
}

TEST_F(Buttons, ZoomAndStateBackgrounds) {
  ASSERT_TRUE(button->setBackgroundFileForState("btn_down.png", ButtonState::Highlighted));
  ASSERT_TRUE(button->setBackgroundFileForState("btn_off.png", ButtonState::Disabled));
  // Fetched once the files are set, so these are the nodes in use. The checks below expect just
  // one of the three to show at a time.
  Node* normal = button->getBackgroundForState(ButtonState::Normal);
  Node* down = button->getBackgroundForState(ButtonState::Highlighted);
  Node* off = button->getBackgroundForState(ButtonState::Disabled);
  EXPECT_EQ(button->getContentSize(), Size(100, 40));
  button->setScale(2);
  EXPECT_TRUE(normal->isVisible() && !down->isVisible() && !off->isVisible());

  touch(TouchPhase::Began, Vec2(160, 240));
  EXPECT_TRUE(button->isHighlighted());
  // The zoom multiplies the button's own scale, 2 * 1.1 = 2.2, instead of replacing it with 1.1.
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.2f);
  EXPECT_TRUE(!normal->isVisible() && down->isVisible());
  touch(TouchPhase::Moved, Vec2(10, 10));  // off: back to normal while held
  EXPECT_FALSE(button->isHighlighted());
  // Back to the scale it had before the press, 2, and not to 1.
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
  touch(TouchPhase::Ended, Vec2(10, 10));
  // Leaving the button has already undone the zoom, so the release must not shrink it a second
  // time.
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);

  // Turns off only the scaling: the press still highlights the button.
  button->setZoomOnTouchDown(false);
  touch(TouchPhase::Began, Vec2(160, 240));
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
  touch(TouchPhase::Ended, Vec2(160, 240));

  button->setEnabled(false);
  EXPECT_EQ(button->getState(), ButtonState::Disabled);
  EXPECT_TRUE(!normal->isVisible() && !down->isVisible() && off->isVisible());
}

TEST_F(Buttons, ChildrenAndCascadingOpacity) {
  Node* mark = Node::create();
  button->addChild(mark, 0, 111);
  button->setOpacity(100);
  EXPECT_EQ(button->getChildByTag(111), mark);
  // The mark's own opacity was never set. What it displays is its full opacity scaled by the
  // button's 100, and the background below follows in the same way.
  EXPECT_EQ(mark->getDisplayedOpacity(), 100);
  EXPECT_EQ(button->getBackgroundForState(ButtonState::Normal)->getDisplayedOpacity(), 100);
  // A handler may remove the button it is called for.
  button->addHandler(E::UpInside, [](Ref* sender, ButtonEvent) {
    // This may drop the last reference to the button while its touch is still being delivered, so
    // the delivery has to survive losing it.
    static_cast<Node*>(sender)->removeFromParent();
  });
  touch(TouchPhase::Began, Vec2(160, 240));
  touch(TouchPhase::Ended, Vec2(160, 240));
  // The removal takes effect within the touch, with no frame run. The button may be gone by now,
  // so only the holder is asked.
  EXPECT_EQ(holder->getChildrenCount(), 0u);
}

}  // namespace
