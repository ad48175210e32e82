#pragma once
// Runs an action again and again; never done. Time left over at the end of a round carries
// into the next.
#include "engine/action/IntervalAction.h"

namespace engine {

class RepeatForever : public Action {
 public:
  static RepeatForever* create(IntervalAction* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  IntervalAction* getInnerAction() const { return inner; }

 protected:
  IntervalAction* inner = nullptr;  // retained
};

}  // namespace engine
