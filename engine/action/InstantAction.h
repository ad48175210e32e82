#pragma once
// An action that acts once, on its first step, and is then done.
#include "engine/action/FiniteTimeAction.h"

namespace engine {

class InstantAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done; }
  InstantAction* clone() const override = 0;
  InstantAction* reverse() const override = 0;

 protected:
  bool done = false;
};

}  // namespace engine
