#pragma once
// Multiplies the node's scale by a factor.
#include "engine/action/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float d, float s) { return create(d, s, s); }
  static ScaleBy* create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;

 protected:
  float byX = 1, byY = 1;
};

}  // namespace engine
