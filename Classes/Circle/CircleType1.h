/*
 * Declares a circle that overrides its numbers, its turn and its contact, and leaves the shared
 * work to GameCircle.
 */
#pragma once
// A landing ring, the widest.
#include <string>

#include "Circle/GameCircle.h"

class CircleType1 : public GameCircle {
 public:
  static CircleType1* create();
  static CircleType1* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
