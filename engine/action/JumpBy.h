#pragma once
// Moves the node by an offset in a number of hops of a height (parabolas).
#include "engine/action/IntervalAction.h"
#include "engine/base/Math.h"

namespace engine {

class JumpBy : public IntervalAction {
 public:
  static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* clone() const override;
  JumpBy* reverse() const override;

 protected:
  // The duration and the hops; fewer than one jump makes one.
  void initJumps(float d, float height, int jumps);
  Vec2 delta, start, previous;
  float height = 0;
  int jumps = 1;
};

}  // namespace engine
