/*
 * Applies easeInOut() at a given rate to an inner action. The curve is symmetric about its middle,
 * so reverse() keeps it and reverses only the inner action.
 */
#include "engine/action/EaseInOut.h"

#include "engine/action/EaseCurves.h"

namespace engine {

EaseInOut* EaseInOut::create(IntervalAction* action, float rate) {
  return make<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const { return create(inner->clone(), rate); }
EaseInOut* EaseInOut::reverse() const { return create(inner->reverse(), rate); }
float EaseInOut::ease(float t) const { return easeInOut(t, rate); }

}  // namespace engine
