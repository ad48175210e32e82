#pragma once
// Moves the node to a point.
#include "engine/action/IntervalAction.h"
#include "engine/base/Math.h"

namespace engine {

class MoveTo : public IntervalAction {
 public:
  static MoveTo* create(float d, const Vec2& to);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;
  // Where it started is unknown before it runs: a MoveTo to the same point.
  MoveTo* reverse() const override;

 protected:
  Vec2 start, end;
};

}  // namespace engine
