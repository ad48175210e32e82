#pragma once
// Waits for a timeline to end on the root, then tells its manager.
#include <string>

#include "engine/action/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class AnimationManager;

class TimelineEndAction : public IntervalAction {
 public:
  // Autoreleased. Starts the timeline named next on the manager, while the manager is there
  // (next lives in the manager's timelines).
  static TimelineEndAction* create(float seconds, AnimationManager* manager,
                                   const std::string* next);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TimelineEndAction* clone() const override;
  TimelineEndAction* reverse() const override;

 private:
  WeakRef<AnimationManager> manager;
  const std::string* next = nullptr;
  bool ended = false;
};

}  // namespace engine
