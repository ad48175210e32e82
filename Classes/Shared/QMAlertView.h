#pragma once
// The modal message box: a dim, touch-swallowing layer under a framed window with a message and
// one or two buttons. It drops in from above, leaves upwards and runs the caller's callback
// 0.23 s after a press. The empty form shows only the dim layer and a stretched window for the
// caller to fill.
//
// state: 0 shown, 1 cancel pressed, 2 confirm pressed, 3 dismissed by the caller. Only a box in
// state 0 reacts to presses and dismissal.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

namespace engine {
class ColorLayer;
class Label;
class Sprite;
}  // namespace engine

namespace engine {
class ScenePreload;
}

class QMAlertView : public engine::Node {
 public:
  using Callback = std::function<void(engine::Ref* box)>;

  // Autoreleased, or null when set-up fails. Show it with showInNode.
  static QMAlertView* createWithMessage(const std::string& message, bool twoButtons,
                                        const Callback& onConfirm, const Callback& onCancel);
  // The glyphs a box with this message draws, loaded with a scene that may show it in play.
  static void preloadMessage(engine::ScenePreload* into, const std::string& message);
  // Only the dim layer and the window stretched to size. Autoreleased, or null.
  static QMAlertView* createEmpty(const engine::Size& size);

  bool init() override;
  bool initWithMessage(const std::string& message, bool twoButtons, const Callback& onConfirm,
                       const Callback& onCancel);
  bool initEmpty(const engine::Size& size);

  // Adds the box to parent at z 500, at the visible centre, and plays the entrance.
  void showInNode(engine::Node* parent);
  // Closes without running a callback; animated or at once.
  void dismissWithAnimation(bool animated);

  // Button handlers (touch up inside).
  void cancelCallBack(engine::Ref* sender, engine::ButtonEvent event);
  void confirmCallBack(engine::Ref* sender, engine::ButtonEvent event);
  // The deferred ends of a press.
  void cancelButtonTapped(float dt);
  void buttonTapped(float dt);
  // One step of a hand animation on the first child (a sprite): "%s%d.png" of handFileName and
  // currentNum.
  void updateImage();

  virtual engine::Vec2 getOriginalPos() const { return originalPos; }
  virtual void setOriginalPos(const engine::Vec2& p) { originalPos = p; }
  virtual engine::Vec2 getHotPos() const { return hotPos; }
  virtual void setHotPos(const engine::Vec2& p) { hotPos = p; }
  virtual int getCurrentNum() const { return currentNum; }
  virtual void setCurrentNum(int n) { currentNum = n; }
  virtual std::string getHandFileName() const { return handFileName; }
  virtual void setHandFileName(const std::string& n) { handFileName = n; }
  virtual engine::Label* getLabel() const { return label; }
  virtual void setLabel(engine::Label* l) { label = l; }
  virtual engine::ColorLayer* getBgLayer() const { return bgLayer; }
  virtual void setBgLayer(engine::ColorLayer* l) { bgLayer = l; }
  virtual engine::Sprite* getBgWindow() const { return bgWindow; }
  virtual void setBgWindow(engine::Sprite* s) { bgWindow = s; }
  virtual engine::Button* getCancelButton() const { return cancelButton; }
  virtual void setCancelButton(engine::Button* b) { cancelButton = b; }
  virtual engine::Button* getConfirmButton() const { return confirmButton; }
  virtual void setConfirmButton(engine::Button* b) { confirmButton = b; }

  int getState() const { return state; }
  const std::string& getMessage() const { return message; }

 protected:
  // The dim layer and its swallowing listener.
  bool addDimLayer();
  // Every child leaves: the dim layer fades to 0, the rest moves up off screen.
  void leave();

  engine::Vec2 originalPos;
  engine::Vec2 hotPos;
  int currentNum = 1;
  std::string handFileName;
  std::string message;
  Callback onConfirm;
  Callback onCancel;
  // Children of the box (the box holds them).
  engine::Label* label = nullptr;
  engine::ColorLayer* bgLayer = nullptr;
  engine::Sprite* bgWindow = nullptr;
  int state = 0;
  engine::Button* cancelButton = nullptr;
  engine::Button* confirmButton = nullptr;
};
