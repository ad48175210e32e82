#pragma once
// Hops the node to a point.
#include "engine/action/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float d, const Vec2& to, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpTo* clone() const override;
  JumpTo* reverse() const override;

 protected:
  Vec2 to;
};

}  // namespace engine
