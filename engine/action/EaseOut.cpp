#include "engine/action/EaseOut.h"

#include <cmath>
#include "engine/action/EaseIn.h"

namespace engine {

EaseOut* EaseOut::create(IntervalAction* action, float rate) {
  auto* e = new EaseOut();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->rate = rate;
  e->autorelease();
  return e;
}

EaseOut* EaseOut::clone() const { return create(inner->clone(), rate); }
ActionEase* EaseOut::reverse() const { return EaseIn::create(inner->reverse(), rate); }

float EaseOut::ease(float t) const {
  return std::pow(t, 1 / rate);
}

}  // namespace engine
