/*
 * Moves the node along its offset while adding a parabola for each hop.
 */
#include "engine/action/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
  auto* a = new JumpBy();
  a->initJumps(d, height, jumps);
  a->delta = delta;
  a->autorelease();
  return a;
}

void JumpBy::initJumps(float d, float h, int n) {
  initWithDuration(d);
  height = h;
  jumps = n > 0 ? n : 1;
}

void JumpBy::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  start = previous = t->getPosition();
}

void JumpBy::update(float t) {
  if (!target) return;
  // Shifts the start by whatever else moved the node since the last update, so such moves are
  // kept.
  start += target->getPosition() - previous;
  Vec2 p;
  if (t == 1) {
    p = start + delta;
  } else {
    float hop = std::fmod(t * jumps, 1.0f);
    // The factor 4 * hop * (1 - hop) is 0 at both ends of a hop and 1 halfway: with 2 jumps, t =
    // 0.25 gives hop 0.5 and the full height.
    float y = height * 4 * hop * (1 - hop) + delta.y * t;
    p = start + Vec2(delta.x * t, y);
  }
  target->setPosition(p);
  previous = p;
}

JumpBy* JumpBy::clone() const { return create(duration, delta, height, jumps); }
JumpBy* JumpBy::reverse() const { return create(duration, -delta, height, jumps); }

}  // namespace engine
