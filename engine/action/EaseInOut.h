#pragma once
// Easing: the in curve on the first half, the out curve on the second.
#include "engine/action/RateEase.h"

namespace engine {

class EaseInOut : public RateEase {
 public:
  static EaseInOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseInOut* clone() const override;
  EaseInOut* reverse() const override;
};

}  // namespace engine
