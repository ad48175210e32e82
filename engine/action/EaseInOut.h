#pragma once
// Easing: the in curve on the first half, the out curve on the second.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseInOut : public ActionEase {
 public:
  static EaseInOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseInOut* clone() const override;
  EaseInOut* reverse() const override;
  float getRate() const { return rate; }

 protected:
  float rate = 2;
};

}  // namespace engine
