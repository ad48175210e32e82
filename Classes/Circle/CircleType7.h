/*
 * Declares a circle with two ways to create it; the text given to the second does not affect the
 * result.
 */
#pragma once
// A landing ring of middle size.
#include <string>

#include "Circle/GameCircle.h"

class CircleType7 : public GameCircle {
 public:
  static CircleType7* create();
  static CircleType7* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
