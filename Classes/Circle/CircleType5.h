#pragma once
// An absorbing circle: it takes the dot in and shoots it on towards its shooting sprite
// (tag 15). Only its inside circle (tag 55) turns; the body stays still.
#include "Circle/CircleKind.h"

class CircleType5 : public CircleKind<CircleType5, 5> {
 public:
  void doRotate(float dt, float bonus) override;

  virtual engine::Sprite* getInsideCircle() const { return insideCircle; }
  virtual void setInsideCircle(engine::Sprite* s) { insideCircle = s; }
  virtual engine::Sprite* getShootingSprite() const { return shootingSprite; }
  virtual void setShootingSprite(engine::Sprite* s) { shootingSprite = s; }
  // The shooting sprite, looked up when not found yet; null when the circle has none.
  engine::Sprite* findShootingSprite();

 private:
  engine::Sprite* insideCircle = nullptr;
  engine::Sprite* shootingSprite = nullptr;
};
