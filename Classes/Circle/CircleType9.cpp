/*
 * A ring of radius 43 turning at 80 that lands the dot; the text create skips initData and keeps
 * the base values.
 */
#include "Circle/CircleType9.h"

CircleType9* CircleType9::create() { return makeCircleKind<CircleType9>(); }

CircleType9* CircleType9::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType9>(unused);
}

void CircleType9::initData() {
  setRotatingSpeed(80);
  setRadius(43);
}

void CircleType9::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType9::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
