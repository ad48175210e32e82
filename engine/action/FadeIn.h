#pragma once
// Fades the node in to full opacity.
#include "engine/action/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float d);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

}  // namespace engine
