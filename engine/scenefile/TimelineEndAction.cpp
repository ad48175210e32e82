#include "engine/scenefile/TimelineEndAction.h"

namespace engine {

TimelineEndAction* TimelineEndAction::create(float seconds, std::function<void()> onEnd) {
  auto* a = new TimelineEndAction();
  a->initWithDuration(seconds);
  a->onEnd = std::move(onEnd);
  a->autorelease();
  return a;
}

void TimelineEndAction::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  ended = false;
}

void TimelineEndAction::update(float t) {
  if (t < 1 || ended || !target) return;
  ended = true;
  // The callback may stop this action; keep what it needs on the stack.
  std::function<void()> fn = onEnd;
  if (fn) fn();
}

TimelineEndAction* TimelineEndAction::clone() const { return create(getDuration(), onEnd); }

TimelineEndAction* TimelineEndAction::reverse() const { return clone(); }

}  // namespace engine
