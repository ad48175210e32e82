#pragma once
// Makes the node visible.
#include "engine/action/InstantAction.h"

namespace engine {

class Show : public InstantAction {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
  // A Hide.
  InstantAction* reverse() const override;
};

}  // namespace engine
