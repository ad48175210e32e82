/*
 * Keeps the clock of timed actions: step adds dt and passes the progress to update, and isDone
 * applies the same slack to the same clock, so both agree on the end.
 */
#include "engine/action/IntervalAction.h"

#include <algorithm>

namespace engine {

// One millionth of the duration, but at least 1e-6: a 10 second action gets 1e-5.
double IntervalAction::slack(double duration) { return std::max(1e-6, duration * 1e-6); }

bool IntervalAction::initWithDuration(float d) {
  duration = d > 0 ? d : 0;
  return true;
}

void IntervalAction::startWithTarget(Node* t) {
  FiniteTimeAction::startWithTarget(t);
  elapsed = 0;
}

void IntervalAction::step(float dt) {
  elapsed += dt;
  double d = duration;
  float t =
      (d <= 0 || elapsed + slack(d) >= d) ? 1.0f : static_cast<float>(std::max(0.0, elapsed / d));
  update(t);
}

bool IntervalAction::isDone() const { return elapsed + slack(duration) >= duration; }

}  // namespace engine
