/*
 * Turns the node from the rotation it had at the start. The angle is not wrapped, so 720 makes two
 * full turns.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float d, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(d);
  a->by = degrees;
  a->autorelease();
  return a;
}

void RotateBy::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  start = t->getRotation();
}

void RotateBy::update(float t) {
  if (!target) return;
  // start is read just once a run, so rotations set by others meanwhile are overwritten.
  target->setRotation(t == 1 ? start + by : start + by * t);
}

RotateBy* RotateBy::clone() const { return create(duration, by); }
RotateBy* RotateBy::reverse() const { return create(duration, -by); }

}  // namespace engine
