#pragma once
// Moves its target (a layer) so that a followed node inside it, at any depth, stays at the
// centre of the visible area. With a boundary (in the target's space) the view never leaves the
// rectangle; on an axis where the rectangle is no larger than the view, the view is centred on
// the rectangle. Done once the followed node stops running.
#include "engine/action/Action.h"
#include "engine/base/Math.h"

namespace engine {

class Follow : public Action {
 public:
  // A zero boundary means none.
  static Follow* create(Node* followed, const Rect& boundary = Rect());
  ~Follow() override;
  void step(float dt) override;
  bool isDone() const override;
  Follow* clone() const override;
  Follow* reverse() const override;
  // The target position that shows the point p (in the target's space) at the centre.
  Vec2 positionFor(const Vec2& p) const;
  // Where the followed node is in the target's space (it may sit deeper in the target's tree).
  Vec2 followedPoint() const;

 protected:
  Node* followed = nullptr;  // retained
  Rect boundary;
  bool bounded = false;
};

}  // namespace engine
