#include "engine/action/EaseSineInOut.h"

#include <cmath>

namespace engine {

EaseSineInOut* EaseSineInOut::create(IntervalAction* action) {
  auto* e = new EaseSineInOut();
  if (!e->initWithAction(action)) {
    delete e;
    return nullptr;
  }
  e->autorelease();
  return e;
}

EaseSineInOut* EaseSineInOut::clone() const { return create(inner->clone()); }
ActionEase* EaseSineInOut::reverse() const { return EaseSineInOut::create(inner->reverse()); }

float EaseSineInOut::ease(float t) const {
  return -0.5f * (std::cos(3.14159265358979f * t) - 1);
}

}  // namespace engine
