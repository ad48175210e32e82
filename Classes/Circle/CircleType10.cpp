/*
 * Sets speed 80 and radius 73, the same numbers and kLand answer as CircleType1, so the two play
 * alike and differ by class name.
 */
#include "Circle/CircleType10.h"

CircleType10* CircleType10::create() { return makeCircleKind<CircleType10>(); }

CircleType10* CircleType10::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType10>(unused);
}

void CircleType10::initData() {
  setRotatingSpeed(80);
  setRadius(73);
}

void CircleType10::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType10::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
