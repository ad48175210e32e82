#pragma once
// A landing ring of middle size (its own look).
#include <string>

#include "Circle/GameCircle.h"

class CircleType8 : public GameCircle {
 public:
  static CircleType8* create();
  static CircleType8* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
