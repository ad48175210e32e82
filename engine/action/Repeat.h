/*
 * Spreads one inner action over a duration of times rounds, keeping its place in them from one
 * update to the next.
 */
#pragma once
// Runs an action a number of times.
#include "engine/action/IntervalAction.h"

namespace engine {

class Repeat : public IntervalAction {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  FiniteTimeAction* getInnerAction() const { return inner; }

 protected:
  FiniteTimeAction* inner = nullptr;  // retained
  // loop counts the finished rounds and goes back to 0 at each start.
  unsigned times = 1, loop = 0;
  // True from the start of a round until its stop.
  bool innerRunning = false;
};

}  // namespace engine
