/*
 * A FadeTo with its end fixed at 255; the start is still whatever opacity the node has when the
 * action begins.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float d) {
  auto* a = new FadeIn();
  a->initWithDuration(d);
  a->to = 255;
  a->autorelease();
  return a;
}

FadeIn* FadeIn::clone() const { return create(duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration); }

}  // namespace engine
