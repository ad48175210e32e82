/*
 * Wraps an action and scales the time it is given; start, stop and isDone go straight to the inner
 * action.
 */
#include "engine/action/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(Action* action, float factor) {
  if (!action) {
    ELOG_WARN("action", "Speed: no action");
    return nullptr;
  }
  auto* s = new Speed();
  s->inner = action;
  action->retain();
  s->factor = factor;
  s->autorelease();
  return s;
}

Speed::~Speed() {
  if (inner) inner->release();
}

void Speed::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  inner->startWithTarget(t);
}

// With a factor of 2 a frame of 0.1 s counts as 0.2 s; a factor of 0 holds the inner action still.
void Speed::step(float dt) { inner->step(dt * factor); }

void Speed::stop() {
  inner->stop();
  Action::stop();
}

bool Speed::isDone() const { return inner->isDone(); }

Speed* Speed::clone() const { return create(inner->clone(), factor); }
Speed* Speed::reverse() const { return create(inner->reverse(), factor); }

}  // namespace engine
