#pragma once
// Changes the node's opacity to a value.
#include <cstdint>

#include "engine/action/IntervalAction.h"

namespace engine {

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float d, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
  FadeTo* reverse() const override;

 protected:
  uint8_t from = 255, to = 255;
};

}  // namespace engine
