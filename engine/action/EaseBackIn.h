#pragma once
// Easing: pulls back before it goes (overshoot 1.70158).
#include "engine/action/ActionEase.h"

namespace engine {

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
