/*
 * Passes each step to the inner action and restarts it whenever it is done. It works on the inner
 * action's own clock, which is why it takes an IntervalAction.
 */
#include "engine/action/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(IntervalAction* action) {
  if (!action) {
    ELOG_WARN("action", "RepeatForever: no action");
    return nullptr;
  }
  auto* r = new RepeatForever();
  r->inner = action;
  action->retain();
  r->autorelease();
  return r;
}

RepeatForever::~RepeatForever() {
  if (inner) inner->release();
}

void RepeatForever::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  inner->startWithTarget(t);
}

void RepeatForever::step(float dt) {
  inner->step(dt);
  // Tested after the inner step, so a target cleared during that step begins no new round.
  if (!target || !inner->isDone()) return;
  // Read before the restart, which sets elapsed to 0: a 1 s round that has reached 1.2 s hands 0.2
  // s to the next.
  double over = inner->getElapsed() - inner->getDuration();
  inner->stop();
  inner->startWithTarget(target);
  // The rest of this frame belongs to the next round (one round a frame at most).
  if (over > 0 && inner->getDuration() > 0) inner->step(static_cast<float>(over));
}

void RepeatForever::stop() {
  inner->stop();
  Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(inner->reverse()); }

}  // namespace engine
