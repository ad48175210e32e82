#include "engine/scenefile/TimelineEndAction.h"

#include "engine/base/Ref.h"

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
  // The callback may stop this action, or start it again.
  RefPtr<TimelineEndAction> keep(this);
  if (onEnd) onEnd();
}

TimelineEndAction* TimelineEndAction::clone() const { return create(getDuration(), onEnd); }

TimelineEndAction* TimelineEndAction::reverse() const { return clone(); }

}  // namespace engine
