/*
 * Applies the bounce curve to an inner action. reverse() turns only the inner action round and
 * keeps the curve, so it too bounces at its end.
 */
#include "engine/action/EaseBounceOut.h"

#include "engine/action/EaseCurves.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(IntervalAction* action) { return make<EaseBounceOut>(action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(inner->clone()); }
ActionEase* EaseBounceOut::reverse() const { return create(inner->reverse()); }
float EaseBounceOut::ease(float t) const { return easeBounceOut(t); }

}  // namespace engine
