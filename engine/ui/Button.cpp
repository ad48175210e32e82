/*
 * Shows one of up to three background nodes under a title and turns a single tracked touch into
 * button events. A press begins in touchBegan and ends through endPress, which resets the touch
 * state and the highlight before the final event is fired. Inside a scroll view each touch is also
 * passed to that view, and once the view claims it the button fires Cancel and stays silent for
 * the rest of the touch. Changes to size, title or background go through relayout, which also
 * picks the visible background.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {
constexpr float kZoom = 1.1f;
constexpr int kBackgroundZ = -2;
constexpr int kTitleZ = -1;
}  // namespace

Button* Button::create(const std::string& picture, const std::string& title,
                       const std::string& font, float fontSize) {
  Sprite* bg = picture.empty() ? nullptr : Sprite::create(picture);
  if (!picture.empty() && !bg)
    ELOG_WARN("ui", "Button: picture \"%s\" cannot be loaded", picture.c_str());
  return createWithBackground(bg, title, font, fontSize);
}

Button* Button::createWithBackground(Node* background, const std::string& title,
                                     const std::string& font, float fontSize) {
  auto* b = new Button();
  b->autorelease();
  b->titleLabel = Label::create(title, font, fontSize);
  b->title = title;
  if (b->titleLabel) {
    b->titleLabel->setAnchor(Vec2(0.5f, 0.5f));
    b->addChild(b->titleLabel, kTitleZ);
  }
  b->setBackgroundForState(background, ButtonState::Normal);
  return b;
}

Button::Button() {
  setAnchor(Vec2(0.5f, 0.5f));
  setCascadeOpacity(true);
  setCascadeColor(true);
}

Button::~Button() = default;

void Button::setBackgroundForState(Node* background, ButtonState state) {
  Node*& slot = backgrounds[static_cast<int>(state)];
  // Setting the same node again stops here, or the removal below would take out the very node to
  // be shown.
  if (slot == background) return;
  if (slot) removeChild(slot, true);
  slot = background;
  if (background) {
    if (background->getParent()) background->removeFromParent(false);
    background->setAnchor(Vec2(0.5f, 0.5f));
    addChild(background, kBackgroundZ);
  }
  relayout();
}

bool Button::setBackgroundFileForState(const std::string& file, ButtonState state) {
  Sprite* s = Sprite::create(file);
  if (!s) {
    ELOG_WARN("ui", "Button: picture \"%s\" cannot be loaded", file.c_str());
    return false;
  }
  setBackgroundForState(s, state);
  return true;
}

Node* Button::getBackgroundForState(ButtonState state) const {
  return backgrounds[static_cast<int>(state)];
}

void Button::setTitle(const std::string& text) {
  title = text;
  if (titleLabel) titleLabel->setString(text);
  relayout();
}

const std::string& Button::getTitle() const { return title; }

void Button::setTitleFont(const std::string& font, float fontSize) {
  if (titleLabel) titleLabel->setFont(font, fontSize);
  relayout();
}

void Button::setTitleColor(const Color3B& c) {
  if (titleLabel) titleLabel->setTextColor(Color4B(c, 255));
}

void Button::setPreferredSize(const Size& s) {
  preferredSize = s;
  relayout();
}

// A preferred size counts only when both sides are positive: 200 x 0 is ignored as a whole, and
// the normal background, then the title, gives the size.
void Button::relayout() {
  Size s = preferredSize;
  if (s.width <= 0 || s.height <= 0) {
    if (Node* bg = backgrounds[0])
      s = bg->getContentSize();
    else if (titleLabel)
      s = titleLabel->getContentSize();
    else
      s = Size();
  }
  for (Node* bg : backgrounds) {
    if (!bg) continue;
    // Only a nine-slice is stretched to the size; other backgrounds keep theirs and are centred.
    if (auto* nine = dynamic_cast<NineSlice*>(bg)) nine->setPreferredSize(s);
    bg->setPosition(s.width / 2, s.height / 2);
  }
  if (titleLabel) titleLabel->setPosition(s.width / 2, s.height / 2);
  setContentSize(s);
  refreshBackgrounds();
}

ButtonState Button::getState() const {
  if (!enabled) return ButtonState::Disabled;
  return highlighted ? ButtonState::Highlighted : ButtonState::Normal;
}

void Button::refreshBackgrounds() {
  int shown = static_cast<int>(getState());
  // A state without a background of its own shows the normal one.
  if (!backgrounds[shown]) shown = 0;
  for (int i = 0; i < 3; ++i)
    if (backgrounds[i]) backgrounds[i]->setVisible(i == shown);
}

void Button::setEnabled(bool on) {
  if (enabled == on) return;
  enabled = on;
  // The enabled flag is already off here, so a Cancel handler sees the button as disabled.
  if (!on && pressed) cancelTouch();
  refreshBackgrounds();
}

void Button::setHighlighted(bool on) {
  highlighted = on;
  // The zoomed flag keeps repeated highlights from multiplying: a scale of 1 goes to 1.1, not on
  // to 1.21. The way back tests only that flag, so it works even if zoomOnTouchDown is switched
  // off during the press.
  if (zoomOnTouchDown && on && !zoomed) {
    scaleBeforeZoom[0] = getScaleX();
    scaleBeforeZoom[1] = getScaleY();
    setScale(scaleBeforeZoom[0] * kZoom, scaleBeforeZoom[1] * kZoom);
    zoomed = true;
  } else if (!on && zoomed) {
    setScale(scaleBeforeZoom[0], scaleBeforeZoom[1]);
    zoomed = false;
  }
  refreshBackgrounds();
}

void Button::addHandler(ButtonEvent event, Handler handler) {
  if (!handler) return;
  // Shared, so a fire copies pointers rather than functions, and a handler removed while it runs
  // stays alive.
  handlers.emplace_back(event, std::make_shared<const Handler>(std::move(handler)));
  // The list a fire works from has its room when the button is made, not at its first tap.
  firing.reserve(handlers.size());
}

void Button::removeHandlers(ButtonEvent event) {
  handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                [event](const auto& h) { return h.first == event; }),
                 handlers.end());
}

void Button::removeAllHandlers() { handlers.clear(); }

void Button::fire(ButtonEvent e) {
  // A handler may remove the button or change the handlers: keep both alive for the loop. A
  // fire from inside a handler runs from a list of its own.
  RefPtr<Button> self(this);
  std::vector<std::shared_ptr<const Handler>> nested;
  const bool outer = !inFire;
  // A nested fire using the shared list would clear it under the outer loop.
  std::vector<std::shared_ptr<const Handler>>& todo = outer ? firing : nested;
  todo.clear();
  for (const auto& h : handlers)
    if (h.first == e) todo.push_back(h.second);
  inFire = true;
  // Runs the handlers collected above: one added meanwhile waits for the next fire, and one
  // removed meanwhile still runs in this one.
  for (size_t i = 0; i < todo.size(); ++i) (*todo[i])(this, e);
  if (outer) {
    inFire = false;
    // Lets go of handlers removed during the loop, with whatever they captured.
    todo.clear();
  }
}

bool Button::isWorldPointInside(const Vec2& world) const {
  Vec2 p = convertToNodeSpace(world);
  const Size& s = getContentSize();
  if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
  // A part of the button scrolled out of the view takes no touch.
  if (ScrollView* view = ScrollView::enclosing(this)) return view->isWorldPointInView(world);
  return true;
}

bool Button::canTakeTouches() const { return isRunning() && enabled && isVisibleInTree(); }

void Button::onExit() {
  // Ends the press without an event, so no handler runs as the button leaves.
  if (pressed) endPress();
  TouchNode::onExit();
}

bool Button::touchBegan(Touch* t) {
  // A second finger is refused while the first is down.
  if (pressed || !canTakeTouches() || !isWorldPointInside(t->getLocation())) return false;
  pressed = true;
  scrolled = false;
  touchId = t->getId();
  scroller = ScrollView::enclosing(this);
  if (scroller) {
    // Held until endPress, since a handler may remove the view during the press.
    scroller->retain();
    scroller->trackedTouchBegan(t);
  }
  setHighlighted(true);
  fire(ButtonEvent::TouchDown);
  return true;
}

void Button::touchMoved(Touch* t) {
  if (!pressed || t->getId() != touchId) return;
  if (scrolled) {
    if (scroller) scroller->trackedTouchMoved(t);
    return;
  }
  // The view has taken the touch for scrolling. Cancel is fired here once; the scrolled flag then
  // keeps later moves and the end of the touch from firing anything.
  if (scroller && scroller->trackedTouchMoved(t)) {
    scrolled = true;
    setHighlighted(false);
    fire(ButtonEvent::Cancel);
    return;
  }
  bool inside = enabled && isWorldPointInside(t->getLocation());
  if (inside != highlighted) setHighlighted(inside);
  fire(inside ? ButtonEvent::DragInside : ButtonEvent::DragOutside);
}

void Button::touchEnded(Touch* t) {
  if (!pressed || t->getId() != touchId) return;
  bool wasScrolled = scrolled;
  // Tested before endPress, which undoes the zoom and so shrinks the touch area: at scale 1 a
  // button 100 wide reaches 50 from its centre, but 55 while zoomed.
  bool inside = enabled && isWorldPointInside(t->getLocation());
  if (scroller) scroller->trackedTouchEnded(t);
  // Comes before the event, so a handler that disables the button finds no press left and sets off
  // no extra Cancel.
  endPress();
  if (!wasScrolled) fire(inside ? ButtonEvent::UpInside : ButtonEvent::UpOutside);
}

void Button::touchCancelled(Touch* t) {
  if (!pressed || t->getId() != touchId) return;
  bool wasScrolled = scrolled;
  if (scroller) scroller->trackedTouchEnded(t);
  endPress();
  if (!wasScrolled) fire(ButtonEvent::Cancel);
}

// Ends a press from code, with no Touch at hand, so the view is given null.
void Button::cancelTouch() {
  if (!pressed) return;
  bool wasScrolled = scrolled;
  if (scroller) scroller->trackedTouchEnded(nullptr);
  endPress();
  if (!wasScrolled) fire(ButtonEvent::Cancel);
}

void Button::endPress() {
  // Callers that need the scrolled flag copy it first, as it is cleared here.
  pressed = false;
  scrolled = false;
  touchId = -1;
  if (scroller) {
    scroller->release();
    scroller = nullptr;
  }
  setHighlighted(false);
}

}  // namespace engine
