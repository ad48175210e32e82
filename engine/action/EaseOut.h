#pragma once
// Easing: t to the power 1/rate.
#include "engine/action/RateEase.h"

namespace engine {

class EaseOut : public RateEase {
 public:
  static EaseOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
