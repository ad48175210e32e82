#pragma once
// A window onto a larger container node: the container moves under the view, clipped to it,
// by dragging (vertical by default) or by setting the content offset, and bounces back when
// dragged past its ends. A touch that moves less than kTapThreshold points stays a tap for what
// lies inside; past that the view takes the touch over and the control inside is cancelled.
#include "engine/scene/TouchNode.h"

namespace engine {

class Button;

enum class ScrollDirection { Vertical, Horizontal, Both };

class ScrollView : public TouchNode {
 public:
  static constexpr float kTapThreshold = 7;        // points
  static constexpr float kBounceDuration = 0.2f;   // seconds back into range
  static constexpr float kOffsetDuration = 0.15f;  // seconds of an animated offset
  static constexpr int kOffsetActionTag = 0x5C40;  // the container's offset animation

  // The view size is the content size. A null container makes an empty node. Autoreleased.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  ScrollView();
  ~ScrollView() override;

  void setViewSize(const Size& s);
  const Size& getViewSize() const { return getContentSize(); }
  // Replaces the container (a child, anchored at its bottom left); its position is the offset.
  void setContainer(Node* container);
  Node* getContainer() const { return container; }

  // The container's position in the view. Animated moves take kOffsetDuration.
  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const;
  // The range the offset rests in: min is (view - container size), max is (0, 0); a container
  // smaller than the view rests with its top at the view's top.
  Vec2 getMinContentOffset() const;
  Vec2 getMaxContentOffset() const;

  void setDirection(ScrollDirection d) { direction = d; }
  ScrollDirection getDirection() const { return direction; }
  void setBounceable(bool on) { bounceable = on; }
  bool isBounceable() const { return bounceable; }
  void setClippingToBounds(bool on) { clipping = on; }
  bool isClippingToBounds() const { return clipping; }
  void setTouchEnabled(bool on) { touchEnabled = on; }
  bool isTouchEnabled() const { return touchEnabled; }
  bool isDragging() const { return dragging; }

  // Whether a world point lies inside the view.
  bool isWorldPointInView(const Vec2& world) const;
  // The nearest scroll view whose container holds the node, or null.
  static ScrollView* enclosing(const Node* node);

  // A press on a control inside: the view follows the touch, and trackedTouchMoved answers
  // true once the view has taken it over.
  void trackedTouchBegan(Touch* t);
  bool trackedTouchMoved(Touch* t);
  void trackedTouchEnded(Touch* t);

  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

 private:
  bool touchBegan(Touch* t) override;
  void touchMoved(Touch* t) override;
  void touchEnded(Touch* t) override;
  void touchCancelled(Touch* t) override;
  void startTracking(Touch* t);
  void dragBy(const Vec2& delta);
  void settle();
  Vec2 clampOffset(const Vec2& o) const;

  Node* container = nullptr;  // a child
  ScrollDirection direction = ScrollDirection::Vertical;
  bool bounceable = true;
  bool clipping = true;
  bool touchEnabled = true;
  bool tracking = false;
  bool dragging = false;
  int touchId = -1;
  Vec2 touchStart;
};

}  // namespace engine
