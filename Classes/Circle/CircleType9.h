/*
 * Declares a ring that overrides GameCircle's set-up, turning and contact test; both factories
 * return null on failure.
 */
#pragma once
// A small landing ring.
#include <string>

#include "Circle/GameCircle.h"

class CircleType9 : public GameCircle {
 public:
  static CircleType9* create();
  static CircleType9* create(const std::string& unused);
  void initData() override;
  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;
};
