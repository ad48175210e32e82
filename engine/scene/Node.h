#pragma once
// The scene-graph node: geometry, colour, children, running state, actions, schedules, drawing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/BlockPool.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
 public:
  // Nodes come and go with the game's events: their memory is kept and reused.
  ENGINE_POOLED_BLOCKS
  static constexpr int kNoTag = -1;

  // Autoreleased, or null when init() fails.
  static Node* create();
  Node();
  ~Node() override;
  virtual bool init() { return true; }
  // Nodes made so far in the process, so that a test can see a frame made none.
  static uint64_t getMadeCount();

  // Geometry. Position is in the parent's space; the anchor is a fraction of the content size.
  // Inline, with setRotation: games and actions move many nodes every frame.
  void setPosition(const Vec2& p) {
    if (p == position_) return;
    position_ = p;
    markTransformDirty();
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setAnchor(const Vec2& a);
  const Vec2& getAnchor() const { return anchor_; }
  Vec2 getAnchorInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return size_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }
  // The x scale; meaningful as "the" scale when both are equal.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    rotationDirty_ = true;
    markTransformDirty();
  }
  float getRotation() const { return rotation_; }
  // When set (layers and scenes set it), the anchor does not offset the position.
  void setIgnoreAnchorForPosition(bool ignore);
  bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  // Colour and opacity. Displayed values include the parents' when cascading is on.
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& c);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacity(bool on);
  bool isCascadeOpacity() const { return cascadeOpacity_; }
  void setCascadeColor(bool on);
  bool isCascadeColor() const { return cascadeColor_; }
  // Recomputes displayed values from the parent's displayed ones, down the tree.
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // Identity.
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  // Retained while set.
  void setUserObject(Ref* obj);
  Ref* getUserObject() const { return userObject_; }
  void setUserData(void* p) { userData_ = p; }
  void* getUserData() const { return userData_; }

  // Children: sorted by z order, then by insertion. addChild keeps the child's own z and tag
  // unless given; a child added to a running tree enters the stage at once.
  void addChild(Node* child);
  void addChild(Node* child, int z);
  void addChild(Node* child, int z, int tag);
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }
  // cleanup stops the child's actions, schedules and listeners, recursively.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  template <class T>
  T* getChildByTag(int tag) const {
    return dynamic_cast<T*>(getChildByTag(tag));
  }
  // In drawing order; null when out of range.
  Node* getChildAt(size_t index) const;
  const std::vector<Node*>& getChildren();
  size_t getChildrenCount() const { return children_.size(); }
  // Room for n children, so that adding up to n takes no memory; never less room than before.
  void reserveChildren(size_t n);
  // For trees a game makes in play, their storage taken now. Keeps count children lists with
  // room for n for the nodes made later, which take one when their children outgrow their own
  // (at most 256 lists are kept, none with room past 64).
  static void keepChildLists(size_t count, size_t n);
  // Room for walks (entering, leaving, cleaning up) over a tree of that many nodes, begun
  // outside any other walk.
  static void reserveWalks(size_t nodes);
  // The kept children lists with room for n, and the room walks have (tests).
  static size_t keptChildLists(size_t n);
  // Lets every kept children list go (tests start from none).
  static void dropKeptChildLists();
  static size_t walkRoom();
  Node* getParent() const { return parent_; }
  // The scene this node is in, or null.
  Scene* getScene() const;

  // Running state: entering and leaving the stage, recursively.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops actions, schedules and listeners of this node and its subtree.
  virtual void cleanup();
  // True when this is, or is inside, the other node.
  bool isDescendantOf(const Node* other) const;

  // Transforms.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  // Node space has its origin at the bottom-left of the content; the AR forms at the anchor.
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Vec2 convertToNodeSpaceAR(const Vec2& world) const;
  Vec2 convertToWorldSpaceAR(const Vec2& local) const;
  // The upright box around the transformed content, in the parent's space.
  Rect getBoundingBox() const;

  // Actions (the node's action manager entry points). runAction returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Schedules. update() runs every frame after scheduleUpdate(), in registration order.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  // repeat counts extra runs after the first (kRepeatForever for no end).
  static constexpr unsigned kRepeatForever = 0xffffffffu;
  void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAll();

  // Pausing one node (not its children): its actions, schedules and listeners.
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return paused_; }

  // Drawing: visit() sorts children, draws those with z < 0, itself, then the rest.
  virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty);
  virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    (void)renderer;
    (void)nodeToWorld;
  }

 protected:
  void sortChildren();
  void markTransformDirty() {
    localDirty_ = true;
    worldDirty_ = true;
  }
  // The world transform is recomputed at the next visit: for a visit that skips a hidden or
  // empty node while its parent moved.
  void markWorldDirty() { worldDirty_ = true; }
  // The content transform to world, cached during visit.
  const AffineTransform& getCachedWorldTransform() const { return worldTransform_; }

 private:
  friend class EventDispatcher;
  // Underscored: a subclass's local of the same name would shadow them.
  // What a move and a visit touch comes first, together, so that moving and drawing many
  // nodes reads few cache lines of each.
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  mutable bool localDirty_ = true;
  bool worldDirty_ = true;  // the cached world transform needs recomputing at the next visit
  mutable AffineTransform localTransform_;
  AffineTransform worldTransform_;
  // sin and cos of the rotation, kept until the rotation changes.
  mutable float rotationSin_ = 0, rotationCos_ = 1;
  mutable bool rotationDirty_ = false;
  bool childrenDirty_ = false;
  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  int zOrder_ = 0;
  std::vector<Node*> children_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;
  bool running_ = false;
  bool paused_ = false;
  int tag_ = kNoTag;
  std::string name_;
  Ref* userObject_ = nullptr;
  void* userData_ = nullptr;
  uint64_t arrival_ = 0;  // insertion order among siblings
  Node* parent_ = nullptr;

  void insertChild(Node* child);
  void updateLocalTransform() const;
  void detachChild(size_t index, bool cleanup);
  int listenerCount_ = 0;  // listeners the dispatcher holds for this node
};

}  // namespace engine
