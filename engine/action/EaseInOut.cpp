#include "engine/action/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(IntervalAction* action, float rate) {
  auto* e = new EaseInOut();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->rate = rate;
  e->autorelease();
  return e;
}

EaseInOut* EaseInOut::clone() const { return create(inner->clone(), rate); }
EaseInOut* EaseInOut::reverse() const { return EaseInOut::create(inner->reverse(), rate); }

float EaseInOut::ease(float t) const {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace engine
