/*
 * Moves the node by an offset from a start that shifts along with outside moves.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float d, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(d);
  a->delta = delta;
  a->autorelease();
  return a;
}

void MoveBy::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  start = previous = t->getPosition();
}

void MoveBy::update(float t) {
  if (!target) return;
  // Whatever else moved the node since the last frame is kept.
  start += target->getPosition() - previous;
  Vec2 p = start + delta * t;
  if (t == 1) p = start + delta;
  target->setPosition(p);
  // Kept so that the next update can tell other moves from its own: if the node was left at x = 10
  // and is found at 13, start shifts by 3.
  previous = p;
}

MoveBy* MoveBy::clone() const { return create(duration, delta); }
MoveBy* MoveBy::reverse() const { return create(duration, -delta); }

}  // namespace engine
