#pragma once
// Does nothing for a while (in a sequence).
#include "engine/action/IntervalAction.h"

namespace engine {

class Delay : public IntervalAction {
 public:
  static Delay* create(float d);
  Delay* clone() const override;
  Delay* reverse() const override;
};

}  // namespace engine
