#pragma once
// Runs an action on another node than the one it is run on.
#include "engine/action/IntervalAction.h"

namespace engine {

class Targeted : public IntervalAction {
 public:
  static Targeted* create(Node* other, FiniteTimeAction* action);
  ~Targeted() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Targeted* clone() const override;
  Targeted* reverse() const override;

 protected:
  Node* other = nullptr;              // retained
  FiniteTimeAction* inner = nullptr;  // retained
};

}  // namespace engine
