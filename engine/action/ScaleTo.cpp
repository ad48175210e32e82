/*
 * Blends each axis from the scale the node had at the start to the end scale, overwriting scales
 * set by others meanwhile.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initWithDuration(d);
  a->endX = sx;
  a->endY = sy;
  a->autorelease();
  return a;
}

void ScaleTo::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  startX = t->getScaleX();
  startY = t->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target) return;
  // The end values are set as they are, free of rounding.
  if (t == 1)
    target->setScale(endX, endY);
  else
    target->setScale(startX + (endX - startX) * t, startY + (endY - startY) * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration, endX, endY); }
// The starting scale is not known before a run, so the reverse goes to the same end.
ScaleTo* ScaleTo::reverse() const { return create(duration, endX, endY); }

}  // namespace engine
