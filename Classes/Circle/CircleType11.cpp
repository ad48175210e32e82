/*
 * Sets speed 80 and radius 55, the same as CircleType7, and answers kLand; a change to one does
 * not carry over to the other.
 */
#include "Circle/CircleType11.h"

CircleType11* CircleType11::create() { return makeCircleKind<CircleType11>(); }

CircleType11* CircleType11::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType11>(unused);
}

void CircleType11::initData() {
  setRotatingSpeed(80);
  setRadius(55);
}

void CircleType11::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType11::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
