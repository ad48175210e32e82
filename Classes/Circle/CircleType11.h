#pragma once
// A landing ring of middle size (a third look).
#include <string>

#include "Circle/GameCircle.h"

class CircleType11 : public GameCircle {
 public:
  static CircleType11* create();
  static CircleType11* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
