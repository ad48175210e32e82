/*
 * Carries only a duration, so clone() and reverse() both give a fresh wait of the same length.
 */
#include "engine/action/Delay.h"

namespace engine {

Delay* Delay::create(float d) {
  auto* a = new Delay();
  a->initWithDuration(d);
  a->autorelease();
  return a;
}

Delay* Delay::clone() const { return create(duration); }
Delay* Delay::reverse() const { return create(duration); }

}  // namespace engine
