#pragma once
// A small landing ring (its own look).
#include <string>

#include "Circle/GameCircle.h"

class CircleType12 : public GameCircle {
 public:
  static CircleType12* create();
  static CircleType12* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
