/*
 * Fades a node's colour evenly from what it is at the start to a fixed one. startWithTarget has to
 * run before update, which mixes from the colour captured there.
 */
#include "engine/action/TintTo.h"

#include <cmath>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
  auto* a = new TintTo();
  a->initWithDuration(d);
  a->to = Color3B(r, g, b);
  a->autorelease();
  return a;
}

void TintTo::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  from = t->getColor();
}

void TintTo::update(float t) {
  if (!target) return;
  if (t == 1) {
    target->setColor(to);
    return;
  }
  // Clamped before narrowing: from 200 to 250 at t = 1.2 gives 260, stored as 255 instead of
  // wrapping to 4.
  auto mix = [t](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(std::lround(clampf(a + (static_cast<float>(b) - a) * t, 0, 255)));
  };
  target->setColor(Color3B(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)));
}

TintTo* TintTo::clone() const { return create(duration, to.r, to.g, to.b); }
TintTo* TintTo::reverse() const { return clone(); }

}  // namespace engine
