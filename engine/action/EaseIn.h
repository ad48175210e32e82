#pragma once
// Easing: t to the power rate.
#include "engine/action/RateEase.h"

namespace engine {

class EaseIn : public RateEase {
 public:
  static EaseIn* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
