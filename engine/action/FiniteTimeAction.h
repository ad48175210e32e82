#pragma once
// An action with a length in seconds.
#include "engine/action/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration; }
  void setDuration(float d) { duration = d; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override = 0;

 protected:
  float duration = 0;
};

}  // namespace engine
