/*
 * Wraps an inner action, passing start and stop on to it and feeding its update() the eased
 * progress. The inner action is retained at init and released on destruction.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"

namespace engine {

bool ActionEase::initWithAction(IntervalAction* action) {
  if (!action) {
    ELOG_WARN("action", "easing: no action");
    return false;
  }
  inner = action;
  action->retain();
  initWithDuration(action->getDuration());
  return true;
}

ActionEase::~ActionEase() {
  if (inner) inner->release();
}

void ActionEase::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  inner->startWithTarget(t);
}

void ActionEase::update(float t) {
  // From 1 on the curve is skipped, so rounding in ease() can't miss the end.
  if (target) inner->update(t >= 1 ? 1.0f : ease(t));
}

void ActionEase::stop() {
  inner->stop();
  IntervalAction::stop();
}

}  // namespace engine
