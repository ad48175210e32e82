/*
 * Applies the easeBackOut() curve to an inner action. That curve run backwards is easeBackIn(), so
 * reverse() puts an EaseBackIn around the reversed inner action.
 */
#include "engine/action/EaseBackOut.h"

#include "engine/action/EaseBackIn.h"
#include "engine/action/EaseCurves.h"

namespace engine {

EaseBackOut* EaseBackOut::create(IntervalAction* action) { return make<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return create(inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(inner->reverse()); }
float EaseBackOut::ease(float t) const { return easeBackOut(t); }

}  // namespace engine
