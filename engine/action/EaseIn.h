#pragma once
// Easing: t to the power rate.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseIn : public ActionEase {
 public:
  static EaseIn* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseIn* clone() const override;
  ActionEase* reverse() const override;
  float getRate() const { return rate; }

 protected:
  float rate = 2;
};

}  // namespace engine
