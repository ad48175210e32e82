#pragma once
// Changes the node's colour to a colour.
#include <cstdint>

#include "engine/action/IntervalAction.h"
#include "engine/base/Color.h"

namespace engine {

class TintTo : public IntervalAction {
 public:
  static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;
  TintTo* reverse() const override;

 protected:
  Color3B from, to;
};

}  // namespace engine
