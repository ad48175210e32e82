/*
 * Moves a node's opacity in a straight line from the value read at start to a given one. No start
 * value is known beforehand, so reverse() is the same as clone().
 */
#include "engine/action/FadeTo.h"

#include <cmath>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float d, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(d);
  a->to = opacity;
  a->autorelease();
  return a;
}

void FadeTo::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  from = t->getOpacity();
}

void FadeTo::update(float t) {
  if (!target) return;
  // From 200 to 100 at t = 0.25 gives 200 - 25 = 175; at 1 the end value is taken exactly.
  float v = t == 1 ? to : from + (static_cast<float>(to) - from) * t;
  // Overshooting easings may go past either end.
  target->setOpacity(static_cast<uint8_t>(std::lround(clampf(v, 0, 255))));
}

FadeTo* FadeTo::clone() const { return create(duration, to); }
FadeTo* FadeTo::reverse() const { return create(duration, to); }

}  // namespace engine
