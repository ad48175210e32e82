#include "Circle/CircleType5.h"

using namespace engine;

CircleType5* CircleType5::create() { return makeCircleKind<CircleType5>(); }

CircleType5* CircleType5::create(const std::string& unused) {
  return makeCircleKindWithText<CircleType5>(unused);
}

void CircleType5::initData() {
  setRotatingSpeed(80);
  setRadius(60);
}

Sprite* CircleType5::findShootingSprite() {
  if (!shootingSprite) shootingSprite = dynamic_cast<Sprite*>(getChildByTag(kShooterTag));
  return shootingSprite;
}

void CircleType5::doRotate(float dt, float bonus) {
  if (!insideCircle) insideCircle = dynamic_cast<Sprite*>(getChildByTag(kPartTag));
  findShootingSprite();
  if (insideCircle) {
    insideCircle->setRotation(insideCircle->getRotation() +
                              static_cast<float>(getFinalSpeed(bonus)) * dt);
  }
}

int CircleType5::checkCollisionType(const Vec2& p) { return discContact(p, kAbsorb); }
