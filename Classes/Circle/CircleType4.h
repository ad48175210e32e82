#pragma once
// A landing disc inside a deadly outer ring (tag 55, a 126 x 126 box) that is open on its
// upper-right quarter; the ring turns back against the body at 0.7 times its step.
#include <string>

#include "Circle/GameCircle.h"

class CircleType4 : public GameCircle {
 public:
  static constexpr float kRingBox = 126;

  static CircleType4* create();
  static CircleType4* create(const std::string& unused);
  void initData() override;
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
