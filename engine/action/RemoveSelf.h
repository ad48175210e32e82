#pragma once
// Removes the node from its parent (with cleanup).
#include "engine/action/InstantAction.h"

namespace engine {

class RemoveSelf : public InstantAction {
 public:
  static RemoveSelf* create();
  void update(float t) override;
  RemoveSelf* clone() const override;
  RemoveSelf* reverse() const override;
};

}  // namespace engine
