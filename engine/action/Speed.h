/*
 * Puts a factor between the frame time and an inner action of any kind. It has no duration of its
 * own, so it cannot be an entry of a Sequence or Spawn.
 */
#pragma once
// Runs an action faster or slower.
#include "engine/action/Action.h"

namespace engine {

class Speed : public Action {
 public:
  static Speed* create(Action* action, float factor);
  ~Speed() override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override;
  Speed* clone() const override;
  Speed* reverse() const override;
  float getSpeed() const { return factor; }
  // Takes effect from the next step; time already passed is not rescaled.
  void setSpeed(float f) { factor = f; }
  Action* getInnerAction() const { return inner; }

 protected:
  Action* inner = nullptr;  // retained
  float factor = 1;
};

}  // namespace engine
