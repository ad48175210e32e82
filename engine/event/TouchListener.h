#pragma once
// One-by-one touches: a listener claims a touch by returning true from onBegan and then gets its
// moves and its end. A swallowing listener keeps claimed touches from the listeners after it.
#include <functional>
#include <vector>

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace engine {

class TouchListener : public EventListener {
 public:
  // Autoreleased.
  static TouchListener* create();
  // Room for two touches held at once: claiming one in play costs no heap.
  TouchListener() : EventListener(Kind::Touch) { claimed.reserve(2); }
  std::function<bool(Touch*)> onBegan;
  std::function<void(Touch*)> onMoved;
  std::function<void(Touch*)> onEnded;
  std::function<void(Touch*)> onCancelled;
  void setSwallow(bool on) { swallow = on; }
  bool isSwallow() const { return swallow; }
  bool claims(int touchId) const;

 private:
  friend class EventDispatcher;
  bool swallow = false;
  std::vector<int> claimed;
};

}  // namespace engine
