/*
 * Shares CircleType2's base speed of 150 and its kKill answer, but the deadly disc reaches 3 units
 * further, to radius 70.
 */
#include "Circle/CircleType3.h"

CircleType3* CircleType3::create() { return makeCircleKind<CircleType3>(); }

CircleType3* CircleType3::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType3>(unused);
}

void CircleType3::initData() {
  setRotatingSpeed(150);
  setRadius(70);
}

void CircleType3::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType3::checkCollisionType(const engine::Vec2& p) { return discContact(p, kKill); }
