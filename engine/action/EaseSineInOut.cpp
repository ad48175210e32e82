/*
 * Applies the cosine curve to an inner action. It is symmetric about its middle, so reverse()
 * keeps it and reverses only the inner action.
 */
#include "engine/action/EaseSineInOut.h"

#include "engine/action/EaseCurves.h"

namespace engine {

EaseSineInOut* EaseSineInOut::create(IntervalAction* action) { return make<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return create(inner->clone()); }
ActionEase* EaseSineInOut::reverse() const { return create(inner->reverse()); }
float EaseSineInOut::ease(float t) const { return easeSineInOut(t); }

}  // namespace engine
