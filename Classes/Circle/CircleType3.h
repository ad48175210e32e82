/*
 * Declares a circle whose initData sets the numbers that its turn and its disc test then work
 * from.
 */
#pragma once
// A deadly ring, fast and wide.
#include <string>

#include "Circle/GameCircle.h"

class CircleType3 : public GameCircle {
 public:
  static CircleType3* create();
  static CircleType3* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
