/*
 * Gives this circle a base speed of 80 and an unscaled radius of 73, turns it as a whole, and
 * answers kLand from the disc test.
 */
#include "Circle/CircleType1.h"

CircleType1* CircleType1::create() { return makeCircleKind<CircleType1>(); }

CircleType1* CircleType1::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType1>(unused);
}

void CircleType1::initData() {
  setRotatingSpeed(80);
  setRadius(73);
}

void CircleType1::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType1::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
