#pragma once
// An action spread over its duration. Time accumulates in double; each frame adds dt and calls
// update(elapsed / duration), clamped to [0, 1]. After n frames of dt the action has run n*dt
// seconds, so at 60 frames per second a one-second action ends on the 60th frame, with
// update(1) (actions set their exact end values there; easings may pass values beyond 1).
//
// Custom actions subclass it: override startWithTarget (call the base first), update(t),
// stop, clone and reverse.
#include "engine/action/FiniteTimeAction.h"

namespace engine {

class IntervalAction : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  IntervalAction* clone() const override = 0;
  IntervalAction* reverse() const override = 0;
  double getElapsed() const { return elapsed; }
  // Moves the clock on without updating (for repeats carrying time over).
  void setElapsed(double e) { elapsed = e; }

 protected:
  // Frame times add up in double, but progress passes through float: time within this of an
  // end has reached it.
  static double slack(double duration);
  double elapsed = 0;
};

}  // namespace engine
