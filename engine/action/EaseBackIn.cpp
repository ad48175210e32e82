/*
 * Applies the easeBackIn() curve to an inner action. That curve run backwards is easeBackOut(), so
 * reverse() puts an EaseBackOut around the reversed inner action.
 */
#include "engine/action/EaseBackIn.h"

#include "engine/action/EaseBackOut.h"
#include "engine/action/EaseCurves.h"

namespace engine {

EaseBackIn* EaseBackIn::create(IntervalAction* action) { return make<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return create(inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(inner->reverse()); }
float EaseBackIn::ease(float t) const { return easeBackIn(t); }

}  // namespace engine
