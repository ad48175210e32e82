#pragma once
// Easing: overshoots and comes back (overshoot 1.70158).
#include "engine/action/ActionEase.h"

namespace engine {

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
