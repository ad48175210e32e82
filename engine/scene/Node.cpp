#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/VectorShelf.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
// Children lists of nodes gone, for the next nodes' first child: a node a game makes and drops
// each round takes the last one's storage instead of the heap's. Small lists only, a few.
using ChildShelf = VectorShelf<Node*, 256, 64>;

uint64_t nextArrival = 1;
uint64_t nodesMade = 0;

struct SinCos {
  float s, c;
};

// Exact for quarter turns, so upright and mirrored layouts stay on whole points. Returned by
// value: the pair comes back in a register, not through memory just written.
SinCos sinCosDegrees(float degrees) {
  double r = static_cast<double>(degrees);
  if (!(std::fabs(r) < 8388608.0)) {
    if (!std::isfinite(r))
      return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    r = std::fmod(r, 360.0);
  }
  // The nearest quarter turn q, halves to even, and the rest x within 45 degrees. Below 2^23,
  // r - q * 90 is exact for a whole q, so no reduction to one turn comes first. Adding and
  // taking away 1.5 * 2^52 rounds to a whole number; the product with 1/90 (cheaper than a
  // division) is off only on an exact half, which is put right below.
  const double kRound = 6755399441055744.0;
  double q = (r * (1.0 / 90.0) + kRound) - kRound;
  double x = r - q * 90.0;
  if (x == 0) {
    static const SinCos quarters[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    return quarters[static_cast<int64_t>(q) & 3];
  }
  if ((x == 45.0 || x == -45.0) && (static_cast<int64_t>(q) & 1)) {
    q += x > 0 ? 1 : -1;
    x = -x;
  }
  // sin and cos of x by their polynomials in double, which round to the same floats as the
  // library's sin and cos of the whole angle, at half their cost; evaluated in pairs, so that
  // fewer steps wait on each other.
  x *= 3.14159265358979323846 / 180.0;
  const double z = x * x, z2 = z * z, z4 = z2 * z2;
  const double sinPoly = (-1.66666666666666324348e-01 + z * 8.33333333332248946124e-03) +
                         z2 * (-1.98412698298579493134e-04 + z * 2.75573137070700676789e-06) +
                         z4 * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10);
  const double cosPoly = (4.16666666666666019037e-02 + z * -1.38888888888741095749e-03) +
                         z2 * (2.48015872894767294178e-05 + z * -2.75573143513906633035e-07) +
                         z4 * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11);
  const float sn = static_cast<float>(x + x * z * sinPoly);
  const float cs = static_cast<float>(1.0 - (0.5 * z - z2 * cosPoly));
  // The quarter turn by a table rather than a switch: angles come in no order a branch could
  // guess.
  const float turned[4] = {sn, cs, -sn, -cs};
  const int k = static_cast<int>(static_cast<int64_t>(q) & 3);
  return {turned[k], turned[(k + 1) & 3]};
}

// A child's object, asked for a few children ahead of its visit: the visit reads most of a
// sprite's lines, and a long list of them otherwise waits on memory for each.
inline void prefetchNode(const Node* n) {
  const char* p = reinterpret_cast<const char*>(n);
  for (int line = 0; line < 5; ++line) __builtin_prefetch(p + 64 * line);
}
constexpr size_t kPrefetchAhead = 4;

// Drawing order: z, then insertion.
bool drawsBefore(int az, uint64_t aArrival, int bz, uint64_t bArrival) {
  return az < bz || (az == bz && aArrival < bArrival);
}

}  // namespace

Node* Node::create() {
  Node* n = new Node();
  if (!n->init()) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

Node::Node() { ++nodesMade; }

uint64_t Node::getMadeCount() { return nodesMade; }

Node::~Node() {
  for (Node* c : children_) {
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
  ChildShelf::get().giveBack(children_);
  if (userObject_) userObject_->release();
  if (listenerCount_ > 0) EventDispatcher::instance().removeListenersFor(this);
}

void Node::setAnchor(const Vec2& a) {
  if (a == anchor_) return;
  anchor_ = a;
  markTransformDirty();
}

void Node::setContentSize(const Size& s) {
  if (s == size_) return;
  size_ = s;
  markTransformDirty();
}

void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  markTransformDirty();
}

void Node::setIgnoreAnchorForPosition(bool ignore) {
  if (ignore == ignoreAnchor_) return;
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

// Colour and opacity.

void Node::setOpacity(uint8_t o) {
  opacity_ = o;
  updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& c) {
  color_ = c;
  updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                         : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  uint8_t down = cascadeOpacity_ ? displayedOpacity_ : 255;
  for (Node* c : children_) c->updateDisplayedOpacity(down);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                            static_cast<uint8_t>(color_.g * parentColor.g / 255),
                            static_cast<uint8_t>(color_.b * parentColor.b / 255));
  Color3B down = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
  for (Node* c : children_) c->updateDisplayedColor(down);
}

void Node::setCascadeOpacity(bool on) {
  cascadeOpacity_ = on;
  updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setCascadeColor(bool on) {
  cascadeColor_ = on;
  updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                         : Color3B::WHITE);
}

void Node::setUserObject(Ref* obj) {
  if (obj == userObject_) return;
  if (obj) obj->retain();
  Ref* old = userObject_;
  userObject_ = obj;
  if (old) old->release();
}

// Children.

void Node::addChild(Node* child) {
  if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int z) {
  if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int t) {
  if (!child) {
    ELOG_WARN("node", "addChild: null child");
    return;
  }
  if (child->parent_) {
    ELOG_WARN("node", "addChild: the child already has a parent_");
    return;
  }
  if (child == this || isDescendantOf(child)) {
    ELOG_WARN("node", "addChild: a node cannot be its own descendant");
    return;
  }
  child->retain();
  child->zOrder_ = z;
  child->tag_ = t;
  child->arrival_ = nextArrival++;
  child->parent_ = this;
  child->worldDirty_ = true;
  insertChild(child);
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
  if (running_) child->onEnter();
}

void Node::reserveChildren(size_t n) {
  if (n <= children_.capacity()) return;
  // A longer list kept from a node gone before the heap's.
  std::vector<Node*> longer = ChildShelf::get().take(n);
  longer.assign(children_.begin(), children_.end());
  ChildShelf::get().giveBack(children_);
  children_ = std::move(longer);
}

void Node::keepChildLists(size_t count, size_t n) { ChildShelf::get().stock(count, n); }

size_t Node::keptChildLists(size_t n) { return ChildShelf::get().keptWithRoom(n); }

void Node::dropKeptChildLists() { ChildShelf::get().clear(); }

void Node::insertChild(Node* child) {
  if (children_.size() == children_.capacity())
    reserveChildren(children_.empty() ? 1 : 2 * children_.size());  // full, or none yet
  auto at =
      std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return drawsBefore(a->zOrder_, a->arrival_, b->zOrder_, b->arrival_);
      });
  children_.insert(at, child);
}

void Node::setLocalZOrder(int z) {
  if (z == zOrder_) return;
  zOrder_ = z;
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it != sib.end()) sib.erase(it);
  parent_->insertChild(this);
}

void Node::detachChild(size_t index, bool clean) {
  ActionManager::Hold holdActions;
  Scheduler::Hold holdSchedules;
  Node* child = children_[index];
  if (child->running_) child->onExit();
  if (clean) child->cleanup();
  // onExit or cleanup may have moved things around.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChild(Node* child, bool clean) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), clean);
}

void Node::removeChildByTag(int t, bool clean) {
  if (Node* c = getChildByTag(t)) removeChild(c, clean);
}

void Node::removeAllChildren(bool clean) {
  ActionManager::Hold holdActions;
  Scheduler::Hold holdSchedules;
  while (!children_.empty()) detachChild(children_.size() - 1, clean);
}

void Node::removeFromParent(bool clean) {
  if (parent_) parent_->removeChild(this, clean);
}

Node* Node::getChildByTag(int t) const {
  if (t == kNoTag) return nullptr;
  for (Node* c : children_)
    if (c->tag_ == t) return c;
  return nullptr;
}

Node* Node::getChildAt(size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

const std::vector<Node*>& Node::getChildren() {
  sortChildren();
  return children_;
}

void Node::sortChildren() {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return drawsBefore(a->zOrder_, a->arrival_, b->zOrder_, b->arrival_);
  });
  childrenDirty_ = false;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isDescendantOf(const Node* other) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

// Running state.

namespace {

// The children a walk over the tree visits, held while it runs: children may add or remove
// siblings as they enter, leave or are cleaned up. One stack for every walk (the tree lives on
// the frame's thread), each walk's share on top of its caller's, so walks cost no heap once
// the stack has grown.
class Snapshot {
 public:
  explicit Snapshot(const std::vector<Node*>& children) : from(stack().size()) {
    stack().insert(stack().end(), children.begin(), children.end());
    to = stack().size();
  }
  ~Snapshot() {
    std::vector<RefPtr<Node>>& s = stack();
    while (s.size() > from) {
      RefPtr<Node> last = std::move(s.back());
      s.pop_back();  // off the stack before a release can come back to it
    }
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  size_t size() const { return to - from; }
  // By index: a deeper walk may move the stack's storage.
  Node* operator[](size_t i) const { return stack()[from + i].get(); }
  // A walk over a tree of n nodes holds fewer than n on the stack.
  static void reserve(size_t n) { stack().reserve(n); }
  static size_t room() { return stack().capacity(); }

 private:
  static std::vector<RefPtr<Node>>& stack() {
    static auto* nodes = new std::vector<RefPtr<Node>>();  // never freed: walks may run at exit
    return *nodes;
  }
  size_t from, to;
};

}  // namespace

void Node::reserveWalks(size_t nodes) { Snapshot::reserve(nodes); }

size_t Node::walkRoom() { return Snapshot::room(); }

void Node::onEnter() {
  running_ = true;
  const Snapshot snapshot(children_);
  for (size_t i = 0; i < snapshot.size(); ++i) {
    Node* c = snapshot[i];
    if (c->parent_ == this && !c->running_ && running_) c->onEnter();
  }
}

void Node::onExit() {
  const Snapshot snapshot(children_);
  for (size_t i = 0; i < snapshot.size(); ++i) {
    Node* c = snapshot[i];
    if (c->parent_ == this && c->running_) c->onExit();
  }
  running_ = false;
}

void Node::cleanup() {
  ActionManager::instance().removeAllActionsFromTarget(this);
  Scheduler::instance().unscheduleAllFor(this);
  if (listenerCount_ > 0) EventDispatcher::instance().removeListenersFor(this);
  const Snapshot snapshot(children_);
  for (size_t i = 0; i < snapshot.size(); ++i) snapshot[i]->cleanup();
}

// Transforms.

// Inline in visit(), so that the new transform goes on in registers rather than being read
// back from the stores just made (which costs a stall per node).
inline void Node::updateLocalTransform() const {
  float s = rotationSin_, c = rotationCos_;
  if (rotationDirty_) {
    const SinCos sc = sinCosDegrees(rotation_);
    s = rotationSin_ = sc.s;
    c = rotationCos_ = sc.c;
    rotationDirty_ = false;
  }
  AffineTransform t;
  // Scale, then rotate clockwise, about the anchor; then move to the position.
  t.a = scaleX_ * c;
  t.b = -scaleX_ * s;
  t.c = scaleY_ * s;
  t.d = scaleY_ * c;
  Vec2 ap = ignoreAnchor_ ? Vec2() : getAnchorInPoints();
  t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
  t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
  localTransform_ = t;
  localDirty_ = false;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (localDirty_) updateLocalTransform();
  return localTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
  return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  return convertToNodeSpace(world) - getAnchorInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  return convertToWorldSpace(local + getAnchorInPoints());
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// Actions.

Action* Node::runAction(Action* action) {
  if (!action) {
    ELOG_WARN("node", "runAction: null action");
    return nullptr;
  }
  ActionManager::instance().addAction(action, this);
  return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
  if (action && action->getOriginalTarget() == this) ActionManager::instance().removeAction(action);
}

void Node::stopActionByTag(int t) { ActionManager::instance().removeActionByTag(t, this); }

void Node::stopAllActionsByTag(int t) { ActionManager::instance().removeAllActionsByTag(t, this); }

Action* Node::getActionByTag(int t) const {
  return ActionManager::instance().getActionByTag(t, this);
}

size_t Node::getNumberOfRunningActions() const {
  return ActionManager::instance().getNumberOfRunningActionsInTarget(this);
}

// Schedules.

void Node::scheduleUpdate() { Scheduler::instance().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval,
                    unsigned repeat, float delay) {
  Scheduler::instance().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
  Scheduler::instance().schedule(this, key, std::move(fn), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
  return Scheduler::instance().isScheduled(this, key);
}

void Node::unscheduleAll() { Scheduler::instance().unscheduleAllFor(this); }

// Pausing: the managers ask isPaused() every frame.

void Node::pause() { paused_ = true; }

void Node::resume() { paused_ = false; }

// Drawing.

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!visible_) {
    // Catch up on what the parent did meanwhile when shown again.
    if (parentDirty) worldDirty_ = true;
    return;
  }
  bool dirty = parentDirty || worldDirty_ || localDirty_;
  if (dirty) {
    if (localDirty_) updateLocalTransform();
    worldTransform_ = localTransform_.concat(parentToWorld);
    worldDirty_ = false;
  }
  if (childrenDirty_) sortChildren();
  size_t i = 0, n = children_.size();
  for (size_t k = 0; k < n && k < kPrefetchAhead; ++k) prefetchNode(children_[k]);
  for (; i < n && children_[i]->zOrder_ < 0; ++i) {
    if (i + kPrefetchAhead < n) prefetchNode(children_[i + kPrefetchAhead]);
    children_[i]->visit(renderer, worldTransform_, dirty);
  }
  draw(renderer, worldTransform_);
  for (; i < children_.size(); ++i) {
    if (i + kPrefetchAhead < children_.size()) prefetchNode(children_[i + kPrefetchAhead]);
    children_[i]->visit(renderer, worldTransform_, dirty);
  }
}

}  // namespace engine
