#pragma once
// Moves a ProgressTimer's percentage to a value over a duration (a no-op on other nodes).
#include "engine/action/IntervalAction.h"

namespace engine {

class ProgressTo : public IntervalAction {
 public:
  static ProgressTo* create(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;
  // Back to where it started is unknown before it runs: the reverse goes to 0.
  ProgressTo* reverse() const override;

 protected:
  float from = 0, to = 0;
};

}  // namespace engine
