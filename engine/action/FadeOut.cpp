/*
 * A FadeTo with its end fixed at 0; the start is still whatever opacity the node has when the
 * action begins.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float d) {
  auto* a = new FadeOut();
  a->initWithDuration(d);
  a->to = 0;
  a->autorelease();
  return a;
}

FadeOut* FadeOut::clone() const { return create(duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration); }

}  // namespace engine
