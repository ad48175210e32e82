#pragma once
// Moves the node by an offset. Moves made by others meanwhile add up with it.
#include "engine/action/IntervalAction.h"
#include "engine/base/Math.h"

namespace engine {

class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(float d, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 delta, start, previous;
};

}  // namespace engine
