/*
 * Applies easeIn() at a given rate to an inner action; reverse() uses EaseOut at the same rate
 * around the reversed inner action.
 */
#include "engine/action/EaseIn.h"

#include "engine/action/EaseCurves.h"
#include "engine/action/EaseOut.h"

namespace engine {

EaseIn* EaseIn::create(IntervalAction* action, float rate) { return make<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return create(inner->clone(), rate); }
ActionEase* EaseIn::reverse() const { return EaseOut::create(inner->reverse(), rate); }
float EaseIn::ease(float t) const { return easeIn(t, rate); }

}  // namespace engine
