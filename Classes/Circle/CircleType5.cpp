/*
 * Turns the inside sprite by final speed times dt, looking up each child sprite by tag until it is
 * found.
 */
#include "Circle/CircleType5.h"

using namespace engine;

Sprite* CircleType5::findShootingSprite() {
  if (!shootingSprite) shootingSprite = dynamic_cast<Sprite*>(getChildByTag(kShooterTag));
  return shootingSprite;
}

void CircleType5::doRotate(float dt, float bonus) {
  if (!insideCircle) insideCircle = dynamic_cast<Sprite*>(getChildByTag(kPartTag));
  // Called for its side effect: it fills the pointer that getShootingSprite returns without a
  // lookup.
  findShootingSprite();
  if (insideCircle) {
    insideCircle->setRotation(insideCircle->getRotation() +
                              static_cast<float>(getFinalSpeed(bonus)) * dt);
  }
}
