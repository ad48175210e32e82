#pragma once
// Rotates the node to an angle (degrees, clockwise) the short way round; ends on exactly
// that angle.
#include "engine/action/IntervalAction.h"

namespace engine {

class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float d, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
  RotateTo* reverse() const override;

 protected:
  float to = 0, start = 0, diff = 0;
};

}  // namespace engine
