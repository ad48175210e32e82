#include "engine/action/Follow.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/stage/Stage.h"

namespace engine {

Follow* Follow::create(Node* followed, const Rect& boundary) {
  if (!followed) {
    ELOG_WARN("action", "Follow: no node to follow");
    return nullptr;
  }
  auto* f = new Follow();
  f->followed = followed;
  followed->retain();
  f->boundary = boundary;
  f->bounded = boundary.size.width > 0 || boundary.size.height > 0;
  f->autorelease();
  return f;
}

Follow::~Follow() {
  if (followed) followed->release();
}

Vec2 Follow::positionFor(const Vec2& p) const {
  Vec2 origin = Stage::instance().getVisibleOrigin();
  Size view = Stage::instance().getVisibleSize();
  Vec2 centre(origin.x + view.width / 2, origin.y + view.height / 2);
  Vec2 pos = centre - p;
  if (!bounded) return pos;
  // The view, in the target's space, spans [origin - pos, origin - pos + view].
  if (boundary.size.width <= view.width)
    pos.x = centre.x - boundary.getMidX();
  else
    pos.x =
        clampf(pos.x, origin.x + view.width - boundary.getMaxX(), origin.x - boundary.getMinX());
  if (boundary.size.height <= view.height)
    pos.y = centre.y - boundary.getMidY();
  else
    pos.y =
        clampf(pos.y, origin.y + view.height - boundary.getMaxY(), origin.y - boundary.getMinY());
  return pos;
}

Vec2 Follow::followedPoint() const {
  // The followed node's position, carried up through its parents to the target's space.
  Vec2 p = followed->getPosition();
  for (Node* n = followed->getParent(); n; n = n->getParent()) {
    if (n == target) return p;
    p = n->getNodeToParentTransform().apply(p);
  }
  // Not inside the target: its position is taken as it is.
  return followed->getPosition();
}

void Follow::step(float dt) {
  (void)dt;
  if (!target) return;
  target->setPosition(positionFor(followedPoint()));
}

bool Follow::isDone() const { return !followed->isRunning(); }

Follow* Follow::clone() const { return create(followed, bounded ? boundary : Rect()); }
Follow* Follow::reverse() const { return clone(); }

}  // namespace engine
