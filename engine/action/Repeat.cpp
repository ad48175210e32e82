/*
 * Maps its own progress to a count of rounds and drives the inner action through them, with a
 * start, a closing update(1) and a stop for each. One update can finish several rounds.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    ELOG_WARN("action", "Repeat: no action");
    return nullptr;
  }
  auto* r = new Repeat();
  r->inner = action;
  action->retain();
  r->times = times;
  r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
  r->autorelease();
  return r;
}

Repeat::~Repeat() {
  if (inner) inner->release();
}

void Repeat::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  loop = 0;
  innerRunning = false;
}

void Repeat::update(float t) {
  double d = inner->getDuration();
  // Whole and part rounds due by now: an inner action of 0.5 s run 3 times has t = 0.5 at 1.5
  // rounds, so round 0 is closed and round 1 gets 0.5.
  double rounds = t >= 1 || d <= 0 ? times : static_cast<double>(t) * duration / d;
  while (target && loop < times) {
    if (!innerRunning) {
      innerRunning = true;
      inner->startWithTarget(target);
      // Starting the inner action may have cleared the target.
      if (!target) return;
    }
    if (t >= 1 || d <= 0 || rounds + 1e-6 >= loop + 1.0) {
      inner->update(1);
      inner->stop();
      innerRunning = false;
      ++loop;
      continue;
    }
    inner->update(static_cast<float>(rounds - loop));
    break;
  }
}

void Repeat::stop() {
  // Between rounds the inner action has already been stopped.
  if (innerRunning) inner->stop();
  innerRunning = false;
  IntervalAction::stop();
}

Repeat* Repeat::clone() const { return create(inner->clone(), times); }
Repeat* Repeat::reverse() const { return create(inner->reverse(), times); }

}  // namespace engine
