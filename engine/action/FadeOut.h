#pragma once
// Fades the node out to opacity 0.
#include "engine/action/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float d);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

}  // namespace engine
