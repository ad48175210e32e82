#pragma once
// Rotates the node by an angle (degrees, clockwise).
#include "engine/action/IntervalAction.h"

namespace engine {

class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float d, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 protected:
  float by = 0, start = 0;
};

}  // namespace engine
