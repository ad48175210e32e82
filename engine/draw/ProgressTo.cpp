/*
 * Blends a timer's percentage linearly from the value it has when the action starts to the target,
 * so startWithTarget must run before update.
 */
#include "engine/draw/ProgressTo.h"

#include "engine/draw/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = new ProgressTo();
  a->initWithDuration(duration);
  a->to = percent;
  a->autorelease();
  return a;
}

void ProgressTo::startWithTarget(Node* node) {
  IntervalAction::startWithTarget(node);
  if (auto* p = dynamic_cast<ProgressTimer*>(node)) from = p->getPercentage();
}

// Going from 20 to 80, t = 0.5 gives 20 + 60 * 0.5 = 50.
void ProgressTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(getTarget())) p->setPercentage(from + (to - from) * t);
}

ProgressTo* ProgressTo::clone() const { return create(getDuration(), to); }

ProgressTo* ProgressTo::reverse() const { return create(getDuration(), 0); }

}  // namespace engine
