#pragma once
// A wide landing ring (a third look).
#include <string>

#include "Circle/GameCircle.h"

class CircleType13 : public GameCircle {
 public:
  static CircleType13* create();
  static CircleType13* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
