#include "engine/action/EaseIn.h"

#include <cmath>
#include "engine/action/EaseOut.h"

namespace engine {

EaseIn* EaseIn::create(IntervalAction* action, float rate) {
  auto* e = new EaseIn();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->rate = rate;
  e->autorelease();
  return e;
}

EaseIn* EaseIn::clone() const { return create(inner->clone(), rate); }
ActionEase* EaseIn::reverse() const { return EaseOut::create(inner->reverse(), rate); }

float EaseIn::ease(float t) const {
  return std::pow(t, rate);
}

}  // namespace engine
