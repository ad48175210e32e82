/*
 * Scrolls by moving the container, whose position is the offset itself, within a range worked out
 * from the view size and the container's scaled size. A touch arrives through the view's own touch
 * methods or the trackedTouch calls, and both use the same state, which follows one touch at a
 * time. Past the threshold dragBy moves the container, and the end of the touch calls settle to
 * bring it back into range. Animated offsets and bounces share one action tag, so each replaces
 * the other.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* v = new ScrollView();
  v->autorelease();
  v->setViewSize(viewSize);
  v->setContainer(container ? container : Node::create());
  return v;
}

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& s) { setContentSize(s); }

void ScrollView::setContainer(Node* c) {
  // Setting the same container again keeps its offset; a new one starts at (0, 0).
  if (c == container) return;
  if (container) removeChild(container, true);
  container = c;
  if (!c) return;
  if (c->getParent()) c->removeFromParent(false);
  c->setIgnoreAnchorForPosition(false);
  // With the anchor at the bottom left, the position is the offset and scaling grows the container
  // up and right, as getMinContentOffset assumes.
  c->setAnchor(Vec2(0, 0));
  c->setPosition(0, 0);
  addChild(c);
}

Vec2 ScrollView::getContentOffset() const { return container ? container->getPosition() : Vec2(); }

Vec2 ScrollView::getMinContentOffset() const {
  if (!container) return Vec2();
  const Size& view = getViewSize();
  const Size& c = container->getContentSize();
  // In a 200 high view, a container 500 high at scale 1 gives y = -300, and one 120 high gives y =
  // 80.
  float w = c.width * container->getScaleX(), h = c.height * container->getScaleY();
  // A short container rests with its top (or left) at the view's.
  return Vec2(std::min(0.0f, view.width - w), view.height - h);
}

Vec2 ScrollView::getMaxContentOffset() const {
  Vec2 min = getMinContentOffset();
  // A short container has the same y here as in the minimum (80 and 80), so it has one resting
  // height. The maximum is never below the minimum, which std::clamp requires.
  return Vec2(0, std::max(0.0f, min.y));
}

Vec2 ScrollView::clampOffset(const Vec2& o) const {
  Vec2 lo = getMinContentOffset(), hi = getMaxContentOffset();
  return Vec2(std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y));
}

// The offset is not clamped here; one out of range stays until settle runs at the end of a touch.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (!container) return;
  container->stopActionByTag(kOffsetActionTag);
  if (!animated) {
    container->setPosition(offset);
    return;
  }
  Action* move = EaseOut::create(MoveTo::create(kOffsetDuration, offset), 2);
  move->setTag(kOffsetActionTag);
  container->runAction(move);
}

bool ScrollView::isWorldPointInView(const Vec2& world) const {
  Vec2 p = convertToNodeSpace(world);
  const Size& s = getViewSize();
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

ScrollView* ScrollView::enclosing(const Node* node) {
  for (const Node* n = node; n && n->getParent(); n = n->getParent()) {
    if (auto* v = dynamic_cast<ScrollView*>(n->getParent())) {
      // Only nodes under the container count, not other children of the view. The walk goes
      // upwards, so the innermost view wins when they are nested.
      if (n == v->getContainer()) return v;
    }
  }
  return nullptr;
}

void ScrollView::onExit() {
  tracking = dragging = false;
  TouchNode::onExit();
}

bool ScrollView::touchBegan(Touch* t) {
  if (!touchEnabled || tracking || !container || !isVisibleInTree()) return false;
  if (!isWorldPointInView(t->getLocation())) return false;
  startTracking(t);
  return true;
}

void ScrollView::touchMoved(Touch* t) { trackedTouchMoved(t); }

void ScrollView::touchEnded(Touch* t) { trackedTouchEnded(t); }

void ScrollView::touchCancelled(Touch* t) { trackedTouchEnded(t); }

void ScrollView::startTracking(Touch* t) {
  tracking = true;
  dragging = false;
  touchId = t->getId();
  touchStart = t->getLocation();
  // A touch catches a running bounce or animated offset, which would otherwise keep moving the
  // container against the finger.
  if (container) container->stopActionByTag(kOffsetActionTag);
}

void ScrollView::trackedTouchBegan(Touch* t) {
  if (!touchEnabled || tracking) return;
  startTracking(t);
}

bool ScrollView::trackedTouchMoved(Touch* t) {
  if (!tracking || t->getId() != touchId) return false;
  if (!dragging) {
    Vec2 moved = t->getLocation() - touchStart;
    // Only movement along the scroll direction counts: in a vertical view, 20 points sideways and
    // 3 up give 3, which is under 7, so the touch stays a tap.
    float along = direction == ScrollDirection::Vertical     ? std::fabs(moved.y)
                  : direction == ScrollDirection::Horizontal ? std::fabs(moved.x)
                                                             : moved.length();
    if (along < kTapThreshold) return false;
    dragging = true;
  }
  // Move by the touch's delta seen in this view's space.
  Vec2 now = convertToNodeSpace(t->getLocation());
  // Converting both points keeps the pace right in a scaled view: at scale 2, 20 world points move
  // the container by 10.
  Vec2 before = convertToNodeSpace(t->getPreviousLocation());
  dragBy(now - before);
  return true;
}

void ScrollView::dragBy(const Vec2& delta) {
  if (!container) return;
  Vec2 d(direction == ScrollDirection::Vertical ? 0 : delta.x,
         direction == ScrollDirection::Horizontal ? 0 : delta.y);
  Vec2 o = container->getPosition();
  Vec2 lo = getMinContentOffset(), hi = getMaxContentOffset();
  Vec2 next = o + d;
  if (bounceable) {
    // Past an end the container follows at half the finger's pace.
    if ((next.x < lo.x && d.x < 0) || (next.x > hi.x && d.x > 0)) next.x = o.x + d.x * 0.5f;
    if ((next.y < lo.y && d.y < 0) || (next.y > hi.y && d.y > 0)) next.y = o.y + d.y * 0.5f;
  } else {
    next = clampOffset(next);
  }
  container->setPosition(next);
}

void ScrollView::trackedTouchEnded(Touch* t) {
  // A null touch ends whichever touch is being tracked.
  if (!tracking || (t && t->getId() != touchId)) return;
  tracking = false;
  dragging = false;
  touchId = -1;
  settle();
}

void ScrollView::settle() {
  if (!container) return;
  Vec2 o = container->getPosition();
  Vec2 target = clampOffset(o);
  if (target == o) return;
  container->stopActionByTag(kOffsetActionTag);
  if (!isRunning()) {
    container->setPosition(target);
    return;
  }
  Action* back = EaseOut::create(MoveTo::create(kBounceDuration, target), 2);
  back->setTag(kOffsetActionTag);
  container->runAction(back);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!isVisible()) return;
  if (!clipping || !renderer) {
    Node::visit(renderer, parentToWorld, parentDirty);
    return;
  }
  // The rectangle needs this view's own world transform, whereas Node::visit is given the
  // parent's.
  AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
  const Size& s = getViewSize();
  renderer->beginClipStencil(false, 1);
  renderer->drawSolidRect(Rect(0, 0, s.width, s.height), toWorld, Color4B::WHITE);
  renderer->beginClipContent();
  Node::visit(renderer, parentToWorld, parentDirty);
  renderer->endClip();
}

}  // namespace engine
