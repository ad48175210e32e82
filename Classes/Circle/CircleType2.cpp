/*
 * Turns as a whole at a base speed of 150, nearly twice CircleType1's 80, and answers kKill from a
 * disc of radius 67.
 */
#include "Circle/CircleType2.h"

CircleType2* CircleType2::create() { return makeCircleKind<CircleType2>(); }

CircleType2* CircleType2::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType2>(unused);
}

void CircleType2::initData() {
  setRotatingSpeed(150);
  setRadius(67);
}

void CircleType2::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType2::checkCollisionType(const engine::Vec2& p) { return discContact(p, kKill); }
