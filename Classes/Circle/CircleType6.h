/*
 * Declares a circle that supplies only its numbers, turn and contact; the disc test itself comes
 * from GameCircle.
 */
#pragma once
// A small deadly ring.
#include <string>

#include "Circle/GameCircle.h"

class CircleType6 : public GameCircle {
 public:
  static CircleType6* create();
  static CircleType6* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
