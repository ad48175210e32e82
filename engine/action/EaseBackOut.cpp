#include "engine/action/EaseBackOut.h"

#include <cmath>
#include "engine/action/EaseBackIn.h"

namespace engine {

EaseBackOut* EaseBackOut::create(IntervalAction* action) {
  auto* e = new EaseBackOut();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->autorelease();
  return e;
}

EaseBackOut* EaseBackOut::clone() const { return create(inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(inner->reverse()); }

float EaseBackOut::ease(float t) const {
  const float o = 1.70158f;
  t -= 1;
  return t * t * ((o + 1) * t + o) + 1;
}

}  // namespace engine
