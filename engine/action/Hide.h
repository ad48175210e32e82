#pragma once
// Makes the node invisible.
#include "engine/action/InstantAction.h"

namespace engine {

class Hide : public InstantAction {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
  // A Show.
  InstantAction* reverse() const override;
};

}  // namespace engine
