/*
 * Turns as a whole at a base speed of 80 and lands the dot on a disc of radius 43, measured before
 * any scaling.
 */
#include "Circle/CircleType12.h"

CircleType12* CircleType12::create() { return makeCircleKind<CircleType12>(); }

CircleType12* CircleType12::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType12>(unused);
}

void CircleType12::initData() {
  setRotatingSpeed(80);
  setRadius(43);
}

void CircleType12::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType12::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
