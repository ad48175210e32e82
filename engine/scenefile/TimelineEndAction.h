#pragma once
// Waits for a timeline to end on the root, then tells its manager.
#include <functional>

#include "engine/action/IntervalAction.h"

namespace engine {

class TimelineEndAction : public IntervalAction {
 public:
  // Autoreleased.
  static TimelineEndAction* create(float seconds, std::function<void()> onEnd);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TimelineEndAction* clone() const override;
  TimelineEndAction* reverse() const override;

 private:
  std::function<void()> onEnd;
  bool ended = false;
};

}  // namespace engine
