/*
 * Moves the node in a straight line from where it stood at the start to a fixed point. Each update
 * sets the whole position, so moves made by others meanwhile are overwritten.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float d, const Vec2& to) {
  auto* a = new MoveTo();
  a->initWithDuration(d);
  a->end = to;
  a->autorelease();
  return a;
}

void MoveTo::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  start = t->getPosition();
}

void MoveTo::update(float t) {
  if (!target) return;
  target->setPosition(t == 1 ? end : start + (end - start) * t);
}

MoveTo* MoveTo::clone() const { return create(duration, end); }
MoveTo* MoveTo::reverse() const { return create(duration, end); }

}  // namespace engine
