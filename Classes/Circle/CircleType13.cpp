/*
 * Repeats the numbers of CircleType1 and CircleType10, speed 80 and radius 73 with a kLand answer,
 * as a class of its own.
 */
#include "Circle/CircleType13.h"

CircleType13* CircleType13::create() { return makeCircleKind<CircleType13>(); }

CircleType13* CircleType13::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType13>(unused);
}

void CircleType13::initData() {
  setRotatingSpeed(80);
  setRadius(73);
}

void CircleType13::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType13::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
