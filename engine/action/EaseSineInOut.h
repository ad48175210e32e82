#pragma once
// Easing: half a cosine wave.
#include "engine/action/ActionEase.h"

namespace engine {

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(IntervalAction* action);
  float ease(float t) const override;
  EaseSineInOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
