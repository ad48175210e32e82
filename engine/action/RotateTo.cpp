/*
 * Turns the node to a given angle by the shorter way, chosen at the start.
 */
#include "engine/action/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float d, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(d);
  a->to = degrees;
  a->autorelease();
  return a;
}

void RotateTo::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  start = t->getRotation();
  // The short way round: a turn in (-180, 180].
  float d = std::fmod(to - start, 360.0f);
  // From 10 to 350 the difference 340 becomes -20; from 350 to 10, -340 becomes 20.
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  diff = d;
}

void RotateTo::update(float t) {
  if (!target) return;
  // start + diff can be whole turns away from the angle asked for: 350 + 20 is 370, not 10.
  target->setRotation(t == 1 ? to : start + diff * t);
}

RotateTo* RotateTo::clone() const { return create(duration, to); }
RotateTo* RotateTo::reverse() const { return create(duration, to); }

}  // namespace engine
