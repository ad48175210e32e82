/*
 * A ring of radius 55 turning at 80 that lands the dot; the text create skips initData and keeps
 * the base values.
 */
#include "Circle/CircleType8.h"

CircleType8* CircleType8::create() { return makeCircleKind<CircleType8>(); }

CircleType8* CircleType8::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType8>(unused);
}

void CircleType8::initData() {
  setRotatingSpeed(80);
  setRadius(55);
}

void CircleType8::doRotate(float dt, float bonus) { turnWhole(dt, bonus); }

int CircleType8::checkCollisionType(const engine::Vec2& p) { return discContact(p, kLand); }
