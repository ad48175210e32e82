/*
 * Reuses the hops of JumpBy, with the offset worked out from the node's position at each start.
 */
#include "engine/action/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float d, const Vec2& to, float height, int jumps) {
  auto* a = new JumpTo();
  a->initJumps(d, height, jumps);
  a->to = to;
  a->autorelease();
  return a;
}

void JumpTo::startWithTarget(Node* t) {
  JumpBy::startWithTarget(t);
  delta = to - start;
}

void JumpTo::update(float t) {
  JumpBy::update(t);
  // JumpBy ends at start + delta, and start shifts with moves made by others; this puts the node
  // on the exact point.
  if (t == 1 && target) {
    target->setPosition(to);
    previous = to;
  }
}

JumpTo* JumpTo::clone() const { return create(duration, to, height, jumps); }
JumpTo* JumpTo::reverse() const { return clone(); }

}  // namespace engine
