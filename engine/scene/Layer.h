#pragma once
// A full-screen node that can take touches. Its content size is the visible size and it ignores
// its anchor for position.
#include <vector>

#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListener;

enum class TouchMode { OneByOne, AllAtOnce };

class Layer : public Node {
 public:
  // Autoreleased.
  static Layer* create();
  bool init() override;
  ~Layer() override;

  // Registers (or drops) the layer's listener, owned by the layer (scene-graph priority). Off by
  // default; a cleanup (removal with cleanup) turns it off.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled; }
  void setTouchMode(TouchMode m);
  TouchMode getTouchMode() const { return touchMode; }
  // One by one only; on by default: a claimed touch goes to no listener after this one.
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallowTouches; }
  void cleanup() override;

  // One by one: return true to claim the touch.
  virtual bool onTouchBegan(Touch* t) {
    (void)t;
    return false;
  }
  virtual void onTouchMoved(Touch* t) { (void)t; }
  virtual void onTouchEnded(Touch* t) { (void)t; }
  virtual void onTouchCancelled(Touch* t) { (void)t; }
  // All at once.
  virtual void onTouchesBegan(const std::vector<Touch*>& ts) { (void)ts; }
  virtual void onTouchesMoved(const std::vector<Touch*>& ts) { (void)ts; }
  virtual void onTouchesEnded(const std::vector<Touch*>& ts) { (void)ts; }
  virtual void onTouchesCancelled(const std::vector<Touch*>& ts) { (void)ts; }

 protected:
  void rebuildListener();
  bool touchEnabled = false;
  TouchMode touchMode = TouchMode::OneByOne;
  bool swallowTouches = true;
  EventListener* listener = nullptr;  // retained
};

}  // namespace engine
