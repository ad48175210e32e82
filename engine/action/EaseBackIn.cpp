#include "engine/action/EaseBackIn.h"

#include <cmath>
#include "engine/action/EaseBackOut.h"

namespace engine {

EaseBackIn* EaseBackIn::create(IntervalAction* action) {
  auto* e = new EaseBackIn();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->autorelease();
  return e;
}

EaseBackIn* EaseBackIn::clone() const { return create(inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(inner->reverse()); }

float EaseBackIn::ease(float t) const {
  const float o = 1.70158f;
  return t * t * ((o + 1) * t - o);
}

}  // namespace engine
