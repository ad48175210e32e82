#pragma once
// A landing disc inside a deadly outer ring (tag 55, a 126 x 126 box) that is open on its
// upper-right quarter; the ring turns back against the body at 0.7 times its step.
#include "Circle/CircleKind.h"

class CircleType4 : public CircleKind<CircleType4, 4> {
 public:
  static constexpr float kRingBox = 126;

  void doRotate(float dt, float bonus) override;
  int checkCollisionType(const engine::Vec2& p) override;

  virtual engine::Sprite* getOutter() const { return outter; }
  virtual void setOutter(engine::Sprite* s) { outter = s; }

 private:
  // The outer ring, looked up on first use.
  engine::Sprite* findOutter();
  engine::Sprite* outter = nullptr;
  bool warned = false;
};
