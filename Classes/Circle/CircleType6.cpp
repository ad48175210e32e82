/*
 * Answers kKill from a disc of radius 37 and turns at a base speed of 80, slower than the deadly
 * CircleType2 and CircleType3.
 */
#include "Circle/CircleType6.h"

CircleType6* CircleType6::create() { return makeCircleKind<CircleType6>(); }

CircleType6* CircleType6::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType6>(unused);
}

void CircleType6::initData() {
  setRotatingSpeed(80);
  setRadius(37);
}

void CircleType6::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType6::checkCollisionType(const engine::Vec2& p) { return discContact(p, kKill); }
