/*
 * Turns as a whole at a base speed of 80 and answers kLand from a disc of unscaled radius 55.
 */
#include "Circle/CircleType7.h"

CircleType7* CircleType7::create() { return makeCircleKind<CircleType7>(); }

CircleType7* CircleType7::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType7>(unused);
}

void CircleType7::initData() {
  setRotatingSpeed(80);
  setRadius(55);
}

void CircleType7::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType7::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
