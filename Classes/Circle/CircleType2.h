/*
 * Declares a circle that differs from the landing ones in its numbers and in the contact its disc
 * test answers.
 */
#pragma once
// A deadly ring, fast.
#include <string>

#include "Circle/GameCircle.h"

class CircleType2 : public GameCircle {
 public:
  static CircleType2* create();
  static CircleType2* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
