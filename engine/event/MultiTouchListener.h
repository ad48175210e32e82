#pragma once
// All-at-once touches: every touch of a frame's event that no one-by-one listener swallowed.
#include <functional>
#include <vector>

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace engine {

class MultiTouchListener : public EventListener {
 public:
  // Autoreleased.
  static MultiTouchListener* create();
  MultiTouchListener() : EventListener(Kind::MultiTouch) {}
  using Handler = std::function<void(const std::vector<Touch*>&)>;
  Handler onBegan, onMoved, onEnded, onCancelled;
};

}  // namespace engine
