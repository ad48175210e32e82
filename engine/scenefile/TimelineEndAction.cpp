/*
 * Runs as a timed action that waits until its progress reaches 1, then asks the manager to go on
 * with the following timeline, once per start.
 */
#include "engine/scenefile/TimelineEndAction.h"

#include "engine/scenefile/AnimationManager.h"

namespace engine {

TimelineEndAction* TimelineEndAction::create(float seconds, AnimationManager* manager,
                                             const std::string* next) {
  auto* a = new TimelineEndAction();
  a->initWithDuration(seconds);
  a->manager = manager;
  a->next = next;
  a->autorelease();
  return a;
}

void TimelineEndAction::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  // Without this a restarted action would not report its end again.
  ended = false;
}

void TimelineEndAction::update(float t) {
  if (t < 1 || ended || !target) return;
  ended = true;
  // The next start may stop this action, or start it again.
  RefPtr<TimelineEndAction> keep(this);
  // The manager is held weakly, so it may be gone by now; a null next means nothing follows.
  if (AnimationManager* m = manager.get()) {
    if (next) m->onTimelineEnd(*next);
  }
}

TimelineEndAction* TimelineEndAction::clone() const {
  return create(getDuration(), manager.get(), next);
}

TimelineEndAction* TimelineEndAction::reverse() const { return clone(); }

}  // namespace engine
