#pragma once
// Easing: bounces at the end.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBounceOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
