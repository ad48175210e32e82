/*
 * Applies easeOut() at a given rate to an inner action; reverse() uses EaseIn at the same rate
 * around the reversed inner action.
 */
#include "engine/action/EaseOut.h"

#include "engine/action/EaseCurves.h"
#include "engine/action/EaseIn.h"

namespace engine {

EaseOut* EaseOut::create(IntervalAction* action, float rate) { return make<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return create(inner->clone(), rate); }
ActionEase* EaseOut::reverse() const { return EaseIn::create(inner->reverse(), rate); }
float EaseOut::ease(float t) const { return easeOut(t, rate); }

}  // namespace engine
