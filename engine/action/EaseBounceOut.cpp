#include "engine/action/EaseBounceOut.h"

#include <cmath>

namespace engine {

EaseBounceOut* EaseBounceOut::create(IntervalAction* action) {
  auto* e = new EaseBounceOut();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->autorelease();
  return e;
}

EaseBounceOut* EaseBounceOut::clone() const { return create(inner->clone()); }
ActionEase* EaseBounceOut::reverse() const { return EaseBounceOut::create(inner->reverse()); }

float EaseBounceOut::ease(float t) const {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine
