#pragma once
// Jolts its target around the position it had when the action started, the jolt growing
// linearly from nothing to full strength over the duration; the target is put back at the end
// (or when stopped early). Each step draws new offsets from the lrand48 generator.
#include "engine/action/IntervalAction.h"
#include "engine/base/Math.h"

class ShakeAction : public engine::IntervalAction {
 public:
  // The same strength on both axes. Autoreleased.
  static ShakeAction* create(float duration, float strength);
  // Autoreleased, or null.
  static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
  bool initWithDuration(float duration, float strengthX, float strengthY);

  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  void stop() override;
  // A fresh, unstarted shake of the same duration and strengths.
  ShakeAction* clone() const override;
  ShakeAction* reverse() const override;

  const engine::Vec2& getStartPosition() const { return startPosition; }
  float getStrengthX() const { return strengthX; }
  float getStrengthY() const { return strengthY; }

 protected:
  engine::Vec2 startPosition;
  float strengthX = 0;
  float strengthY = 0;
};
