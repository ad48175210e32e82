#pragma once
// A push button: a background per state (normal, highlighted, disabled), a title label, an
// optional zoom while pressed, and handlers per touch event. It takes touches one by one at
// scene-graph priority and swallows those it claims; a hidden (itself or an ancestor) or
// disabled button claims none. Inside a ScrollView a press turns into a scroll once the touch
// has moved past the view's threshold, and the button then gets Cancel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/TouchNode.h"

namespace engine {

class Label;
class ScrollView;

enum class ButtonState { Normal, Highlighted, Disabled };

enum class ButtonEvent {
  TouchDown,    // a touch began on the button
  DragInside,   // the touch moved and is on the button
  DragOutside,  // the touch moved and is off the button
  UpInside,     // the touch ended on the button
  UpOutside,    // the touch ended off the button
  Cancel,       // the touch was cancelled, or taken over by a scroll view
};

class Button : public TouchNode {
 public:
  using Handler = std::function<void(Ref* sender, ButtonEvent event)>;

  // A button on the picture file (its normal background), sized to the picture. A picture that
  // cannot be loaded is logged and leaves the button without a background. Autoreleased.
  static Button* create(const std::string& picture, const std::string& title = "",
                        const std::string& font = "", float fontSize = 0);
  // The same with a node as the normal background (a Sprite or a NineSlice); may be null.
  static Button* createWithBackground(Node* background, const std::string& title = "",
                                      const std::string& font = "", float fontSize = 0);
  Button();
  ~Button() override;

  // Backgrounds. A state without one shows the normal background. Null clears a state.
  void setBackgroundForState(Node* background, ButtonState state);
  // False (logged) when the picture cannot be loaded; the state keeps its background then.
  bool setBackgroundFileForState(const std::string& file, ButtonState state);
  Node* getBackgroundForState(ButtonState state) const;

  // Title: a label centred on the button.
  void setTitle(const std::string& text);
  const std::string& getTitle() const;
  void setTitleFont(const std::string& font, float fontSize);
  void setTitleColor(const Color3B& c);
  Label* getTitleLabel() const { return titleLabel; }

  // Size: the preferred size when set (non-zero), else the normal background's, else the
  // title's. Nine-slice backgrounds are stretched to it.
  void setPreferredSize(const Size& s);
  const Size& getPreferredSize() const { return preferredSize; }

  // Zooms to 1.1 times its scale while pressed (on by default).
  void setZoomOnTouchDown(bool on) { zoomOnTouchDown = on; }
  bool isZoomOnTouchDown() const { return zoomOnTouchDown; }
  void setEnabled(bool on);
  bool isEnabled() const { return enabled; }
  bool isHighlighted() const { return highlighted; }
  bool isPressed() const { return pressed; }
  ButtonState getState() const;

  // Handlers run in the order added, with this button as the sender.
  void addHandler(ButtonEvent event, Handler handler);
  void removeHandlers(ButtonEvent event);
  void removeAllHandlers();

  // Whether a touch at a world point lies on the button (inside its content, and inside the
  // view of an enclosing scroll view).
  bool isWorldPointInside(const Vec2& world) const;
  // Whether the button would claim a touch now: on the stage, enabled, and it and its ancestors
  // visible.
  bool canTakeTouches() const;

  void onExit() override;

  // Called by an enclosing scroll view when it takes the touch over.
  void cancelTouch();

 private:
  bool touchBegan(Touch* t) override;
  void touchMoved(Touch* t) override;
  void touchEnded(Touch* t) override;
  void touchCancelled(Touch* t) override;
  void fire(ButtonEvent e);
  void setHighlighted(bool on);
  void relayout();
  void refreshBackgrounds();
  void endPress();

  Node* backgrounds[3] = {nullptr, nullptr, nullptr};  // children while set
  Label* titleLabel = nullptr;                         // a child
  std::string title;
  Size preferredSize;
  bool zoomOnTouchDown = true;
  bool enabled = true;
  bool highlighted = false;
  bool zoomed = false;
  float scaleBeforeZoom[2] = {1, 1};
  bool pressed = false;
  int touchId = -1;
  bool scrolled = false;           // the enclosing scroll view took the press over
  ScrollView* scroller = nullptr;  // the enclosing scroll view of the press, if any
  // Shared, so that a press hands them to the list it runs from without copying a closure.
  std::vector<std::pair<ButtonEvent, std::shared_ptr<const Handler>>> handlers;
  std::vector<std::shared_ptr<const Handler>> firing;  // fire()'s list, kept for its storage
  bool inFire = false;
};

}  // namespace engine
