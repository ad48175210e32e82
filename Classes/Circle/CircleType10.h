#pragma once
// A wide landing ring (its own look).
#include <string>

#include "Circle/GameCircle.h"

class CircleType10 : public GameCircle {
 public:
  static CircleType10* create();
  static CircleType10* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
