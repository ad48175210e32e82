#pragma once
// Easing: t to the power 1/rate.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseOut : public ActionEase {
 public:
  static EaseOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseOut* clone() const override;
  ActionEase* reverse() const override;
  float getRate() const { return rate; }

 protected:
  float rate = 2;
};

}  // namespace engine
