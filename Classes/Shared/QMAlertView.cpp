/*
 * Builds a modal box from engine nodes and carries it from entrance to removal. The children are
 * placed around the box's own origin, which showInNode puts at the visible centre. A press or an
 * animated dismissal sets state, slides the children out and schedules a closing method; that
 * method reads state to choose the callback, then takes the box off its parent. Outside the init
 * methods state is never set back to 0, so later presses and dismissals are ignored.
 */
#include "Shared/QMAlertView.h"

#include "Shared/QMHelper.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"

namespace {

const char* const kWindowPicture = "wt_windows.png";
const char* const kCancelPicture = "wt_window_button_no.png";
const char* const kConfirmPicture = "wt_window_button_yes.png";
const char* const kFont = "ws.ttf";
const float kMessageSize = 20, kMessageOutline = 3;
const char* const kDoneKey = "QMAlertView.done";
const float kPressDelay = 0.23f;
const uint8_t kDimOpacity = 150;

engine::Vec2 visibleCentre() {
  engine::Stage& stage = engine::Stage::instance();
  engine::Size s = stage.getVisibleSize();
  return stage.getVisibleOrigin() + engine::Vec2(s.width / 2, s.height / 2);
}

float visibleTop() {
  engine::Stage& stage = engine::Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

}  // namespace

// Font, size and outline are those initWithMessage gives the label; change them together, or the
// glyphs loaded ahead are not the ones drawn.
void QMAlertView::preloadMessage(engine::ScenePreload* into, const std::string& message) {
  if (!into) return;
  into->addText(kFont, kMessageSize, message, kMessageOutline);
  for (const char* picture : {kWindowPicture, kCancelPicture, kConfirmPicture})
    into->addPicture(picture);
}

QMAlertView* QMAlertView::createWithMessage(const std::string& message, bool twoButtons,
                                            const Callback& onConfirm, const Callback& onCancel) {
  auto* box = new QMAlertView();
  if (!box->initWithMessage(message, twoButtons, onConfirm, onCancel)) {
    box->release();
    return nullptr;
  }
  box->autorelease();
  return box;
}

QMAlertView* QMAlertView::createEmpty(const engine::Size& size) {
  auto* box = new QMAlertView();
  if (!box->initEmpty(size)) {
    box->release();
    return nullptr;
  }
  box->autorelease();
  return box;
}

bool QMAlertView::init() {
  if (!Node::init()) return false;
  onCancel = nullptr;
  currentNum = 1;
  return true;
}

bool QMAlertView::addDimLayer() {
  engine::Size visible = engine::Stage::instance().getVisibleSize();
  bgLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kDimOpacity), visible.width,
                                       visible.height);
  if (!bgLayer) return false;
  engine::TouchListener* listener = engine::TouchListener::create();
  listener->setSwallow(true);
  // Returning true claims the touch; with swallow set it then goes no further to the nodes below
  // the box.
  listener->onBegan = [](engine::Touch*) {
    ELOG("QMAlertView", "touch menu");
    return true;
  };
  listener->onMoved = [](engine::Touch*) {};
  listener->onEnded = [](engine::Touch*) {};
  engine::EventDispatcher::instance().addListener(listener, bgLayer);
  addChild(bgLayer);
  engine::Vec2 c = visibleCentre();
  // The box itself stands at the visible centre, so the layer is shifted back by that much. With a
  // visible area of 960 x 640 at origin 0 the layer sits at (-480, -320) in the box and covers the
  // screen.
  bgLayer->setPosition(-c.x, -c.y);
  return true;
}

bool QMAlertView::initWithMessage(const std::string& text, bool twoButtons, const Callback& confirm,
                                  const Callback& cancel) {
  if (!init()) return false;
  state = 0;
  if (!addDimLayer()) return false;

  onConfirm = confirm;
  onCancel = cancel;
  message = text;

  label = engine::Label::create(message, kFont, kMessageSize);
  if (!label) return false;
  label->setTextColor(engine::Color4B(0, 0, 0, 255));

  bgWindow = engine::Sprite::create(kWindowPicture);
  if (!bgWindow) return false;
  addChild(bgWindow);
  bgWindow->setPosition(0, 0);
  addChild(label);
  label->setDimensions(engine::Size(200, 200));
  label->setAlignment(engine::TextHAlign::Center, engine::TextVAlign::Center);
  label->setPosition(0, 20);
  label->enableOutline(engine::Color4B(255, 255, 255, 255), kMessageOutline);

  auto makeButton = [this](const char* picture, const engine::Vec2& at, bool confirms) {
    engine::Button* b = engine::Button::create(picture, "", kFont, 0);
    if (!b) return b;
    b->addHandler(engine::ButtonEvent::UpInside,
                  [this, confirms](engine::Ref* sender, engine::ButtonEvent e) {
                    // The flag is captured per button, so the same handler serves both roles.
                    if (confirms) {
                      confirmCallBack(sender, e);
                    } else {
                      cancelCallBack(sender, e);
                    }
                  });
    b->setPosition(at);
    addChild(b, 2);
    return b;
  };
  if (twoButtons) {
    cancelButton = makeButton(kCancelPicture, engine::Vec2(-50, -95), false);
    confirmButton = makeButton(kConfirmPicture, engine::Vec2(50, -95), true);
    if (!cancelButton || !confirmButton) return false;
  } else {
    // The single button shows the confirm picture but is kept as cancelButton and takes the cancel
    // path, so its press runs onCancel.
    cancelButton = makeButton(kConfirmPicture, engine::Vec2(0, -95), false);
    if (!cancelButton) return false;
  }
  return true;
}

// Label, buttons and callbacks stay unset here, so the caller's own content has to close the box,
// for instance with dismissWithAnimation.
bool QMAlertView::initEmpty(const engine::Size& size) {
  if (!init()) return false;
  state = 0;
  if (!addDimLayer()) return false;
  bgWindow = engine::Sprite::create(kWindowPicture);
  if (!bgWindow) return false;
  addChild(bgWindow);
  QMHelper::scaleToSize(bgWindow, size);
  return true;
}

void QMAlertView::showInNode(engine::Node* parent) {
  if (!parent) return;
  parent->addChild(this, 500);
  setPosition(visibleCentre());
  float top = visibleTop();
  // Copy: actions do not change the children, but be safe against a callback that does.
  std::vector<engine::Node*> kids = getChildren();
  for (engine::Node* child : kids) {
    // Each child's resting position is read below as its target, so nothing may still be moving
    // it.
    child->stopAllActions();
    if (child == bgLayer) {
      child->setOpacity(0);
      child->runAction(engine::FadeTo::create(0.1f, kDimOpacity));
    } else {
      engine::Vec2 home = child->getPosition();
      // The child starts one visible top higher and eases back to where it was: with a top of 640,
      // a button at y -95 starts at 545.
      child->setPosition(home + engine::Vec2(0, top));
      child->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.3f, home)));
    }
  }
}

void QMAlertView::leave() {
  float top = visibleTop();
  std::vector<engine::Node*> kids = getChildren();
  for (engine::Node* child : kids) {
    child->stopAllActions();
    if (child == bgLayer) {
      child->runAction(engine::FadeTo::create(0.1f, 0));
    } else {
      // The slide takes 0.2 s and kPressDelay is 0.23 s, so the children have left before the
      // callback runs and the box is removed. Raise the delay if this time grows.
      child->runAction(
          engine::EaseBackIn::create(engine::MoveBy::create(0.2f, engine::Vec2(0, top))));
    }
  }
}

void QMAlertView::cancelCallBack(engine::Ref* sender, engine::ButtonEvent event) {
  (void)sender;
  (void)event;
  // A second press, or one during a dismissal, finds state changed and does nothing, so one
  // closing is scheduled.
  if (state != 0) return;
  leave();
  state = 1;
  scheduleOnce(
      kDoneKey, [this](float dt) { cancelButtonTapped(dt); }, kPressDelay);
}

void QMAlertView::confirmCallBack(engine::Ref* sender, engine::ButtonEvent event) {
  (void)sender;
  (void)event;
  // Without an onConfirm the press is ignored and the box stays open, whereas a cancel press
  // closes it with or without a callback.
  if (state != 0 || !onConfirm) return;
  state = 2;
  leave();
  scheduleOnce(
      kDoneKey, [this](float dt) { buttonTapped(dt); }, kPressDelay);
}

void QMAlertView::dismissWithAnimation(bool animated) {
  if (state != 0) return;
  // State 3 matches no callback in buttonTapped, so that method only removes the box.
  state = 3;
  if (animated) {
    leave();
    scheduleOnce(
        kDoneKey, [this](float dt) { buttonTapped(dt); }, kPressDelay);
  } else {
    buttonTapped(0);
  }
}

void QMAlertView::cancelButtonTapped(float dt) {
  (void)dt;
  // The callback may remove or release the box: keep it alive until this returns.
  engine::RefPtr<QMAlertView> keep(this);
  if (state == 2 && onConfirm) {
    // The call goes through a copy, which stays whole even if the callback changes the member.
    Callback fn = onConfirm;
    fn(this);
  } else if (state == 1 && onCancel) {
    Callback fn = onCancel;
    fn(this);
  }
  // Removal comes after the callback, so the callback still finds the box on its parent.
  removeFromParent();
}

void QMAlertView::buttonTapped(float dt) {
  (void)dt;
  // Same guard as in cancelButtonTapped: the callback may drop the last other reference, and
  // removeFromParent still needs the box.
  engine::RefPtr<QMAlertView> keep(this);
  if (state == 2 && onConfirm) {
    Callback fn = onConfirm;
    fn(this);
  }
  removeFromParent();
}

void QMAlertView::updateImage() {
  engine::Sprite* hand = dynamic_cast<engine::Sprite*>(getChildAt(0));
  if (!hand) return;
  hand->stopAllActions();
  float x = hand->getPositionX();
  // A number other than 0 is a visible frame: the hand glides to y 0 and takes the numbered
  // picture, so "hand" with 2 shows "hand2.png". 0 sends it away vertically, up to 300 when its y
  // scale is not 1, otherwise down to -300. The number itself is not advanced here.
  if (currentNum != 0) {
    hand->runAction(engine::MoveTo::create(0.4f, engine::Vec2(x, 0)));
    hand->setTexture(engine::formatString("%s%d.png", handFileName.c_str(), currentNum));
  } else {
    float y = hand->getScaleY() != 1 ? 300.0f : -300.0f;
    hand->runAction(engine::MoveTo::create(0.4f, engine::Vec2(x, y)));
  }
}
