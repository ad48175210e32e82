/*
 * Turns its factors into an end scale at each start and leaves the updates to ScaleTo.
 */
#include "engine/action/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
  auto* a = new ScaleBy();
  a->initWithDuration(d);
  a->byX = sx;
  a->byY = sy;
  a->autorelease();
  return a;
}

void ScaleBy::startWithTarget(Node* t) {
  ScaleTo::startWithTarget(t);
  // Needs the base call first, which reads startX and startY.
  endX = startX * byX;
  endY = startY * byY;
}

ScaleBy* ScaleBy::clone() const { return create(duration, byX, byY); }
ScaleBy* ScaleBy::reverse() const {
  // The reverse of 2 is 0.5; a factor of 0 has no inverse and stays 0.
  return create(duration, byX != 0 ? 1 / byX : 0, byY != 0 ? 1 / byY : 0);
}

}  // namespace engine
