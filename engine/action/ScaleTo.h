/*
 * Serves both as an action of its own and as the base of ScaleBy, which changes only how the end
 * scale is found.
 */
#pragma once
// Scales the node to a scale.
#include "engine/action/IntervalAction.h"

namespace engine {

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float d, float s) { return create(d, s, s); }
  static ScaleTo* create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
  ScaleTo* reverse() const override;

 protected:
  // The start pair is read from the node at each start.
  float startX = 1, startY = 1, endX = 1, endY = 1;
};

}  // namespace engine
