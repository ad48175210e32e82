#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {

uint64_t nextArrival = 1;

// fmod(r, 360) for r from a float, without fmod's cost (actions turn nodes past 360 every
// frame). Below 2^23 the difference r - q * 360 is exact; a quotient rounded across a whole
// number is put right after.
double remainderOf360(double r) {
  if (!(std::fabs(r) < 8388608.0)) return std::fmod(r, 360.0);
  const double q = std::trunc(r / 360.0);
  double f = r - q * 360.0;
  if (r >= 0) {
    if (f < 0)
      f += 360.0;
    else if (f >= 360.0)
      f -= 360.0;
  } else {
    if (f > 0)
      f -= 360.0;
    else if (f <= -360.0)
      f += 360.0;
  }
  return f;
}

struct SinCos {
  float s, c;
};

// Exact for quarter turns, so upright and mirrored layouts stay on whole points. Returned by
// value: the pair comes back in a register, not through memory just written.
SinCos sinCosDegrees(float degrees) {
  double r = static_cast<double>(degrees);
  if (!(r >= 0 && r < 360.0)) {
    r = remainderOf360(r);
    if (r < 0) r += 360.0;
  }
  if (r == 0) return {0, 1};
  if (r == 90) return {1, 0};
  if (r == 180) return {0, -1};
  if (r == 270) return {-1, 0};
  // The nearest quarter turn q and the rest, within 45 degrees (exact); there, sin and cos by
  // their polynomials in double, which round to the same floats as the library's sin and cos
  // of the whole angle, at half their cost.
  const double q = std::nearbyint(r * (1.0 / 90.0));
  const double x = (r - q * 90.0) * (3.14159265358979323846 / 180.0);
  const double z = x * x;
  const double sinPoly =
      -1.66666666666666324348e-01 +
      z * (8.33333333332248946124e-03 +
           z * (-1.98412698298579493134e-04 +
                z * (2.75573137070700676789e-06 +
                     z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  const double cosPoly =
      4.16666666666666019037e-02 +
      z * (-1.38888888888741095749e-03 +
           z * (2.48015872894767294178e-05 +
                z * (-2.75573143513906633035e-07 +
                     z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  const double sn = x + x * z * sinPoly;
  const double cs = 1.0 - (0.5 * z - z * z * cosPoly);
  switch (static_cast<int>(q) & 3) {
    case 0:
      return {static_cast<float>(sn), static_cast<float>(cs)};
    case 1:
      return {static_cast<float>(cs), static_cast<float>(-sn)};
    case 2:
      return {static_cast<float>(-sn), static_cast<float>(-cs)};
    default:
      return {static_cast<float>(-cs), static_cast<float>(sn)};
  }
}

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

Node::Node() = default;

Node::~Node() {
  for (Node* c : children) {
    c->parent = nullptr;
    c->release();
  }
  children.clear();
  if (userObject) userObject->release();
  if (listenerCount > 0) EventDispatcher::instance().removeListenersFor(this);
}

void Node::setPosition(const Vec2& p) {
  if (p == position) return;
  position = p;
  markTransformDirty();
}

void Node::setAnchor(const Vec2& a) {
  if (a == anchor) return;
  anchor = a;
  markTransformDirty();
}

void Node::setContentSize(const Size& s) {
  if (s == size) return;
  size = s;
  markTransformDirty();
}

void Node::setScale(float sx, float sy) {
  if (sx == scaleX && sy == scaleY) return;
  scaleX = sx;
  scaleY = sy;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  if (degrees == rotation) return;
  rotation = degrees;
  rotationDirty = true;
  markTransformDirty();
}

void Node::setIgnoreAnchorForPosition(bool ignore) {
  if (ignore == ignoreAnchor) return;
  ignoreAnchor = ignore;
  markTransformDirty();
}

void Node::markTransformDirty() {
  localDirty = true;
  worldDirty = true;
}

// Colour and opacity.

void Node::setOpacity(uint8_t o) {
  opacity = o;
  updateDisplayedOpacity(parent && parent->cascadeOpacity ? parent->displayedOpacity : 255);
}

void Node::setColor(const Color3B& c) {
  color = c;
  updateDisplayedColor(parent && parent->cascadeColor ? parent->displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  displayedOpacity = static_cast<uint8_t>(opacity * parentOpacity / 255);
  uint8_t down = cascadeOpacity ? displayedOpacity : 255;
  for (Node* c : children) c->updateDisplayedOpacity(down);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor = Color3B(static_cast<uint8_t>(color.r * parentColor.r / 255),
                           static_cast<uint8_t>(color.g * parentColor.g / 255),
                           static_cast<uint8_t>(color.b * parentColor.b / 255));
  Color3B down = cascadeColor ? displayedColor : Color3B::WHITE;
  for (Node* c : children) c->updateDisplayedColor(down);
}

void Node::setCascadeOpacity(bool on) {
  cascadeOpacity = on;
  updateDisplayedOpacity(parent && parent->cascadeOpacity ? parent->displayedOpacity : 255);
}

void Node::setCascadeColor(bool on) {
  cascadeColor = on;
  updateDisplayedColor(parent && parent->cascadeColor ? parent->displayedColor : Color3B::WHITE);
}

void Node::setUserObject(Ref* obj) {
  if (obj == userObject) return;
  if (obj) obj->retain();
  Ref* old = userObject;
  userObject = obj;
  if (old) old->release();
}

// Children.

void Node::addChild(Node* child) {
  if (child) addChild(child, child->zOrder, child->tag);
}

void Node::addChild(Node* child, int z) {
  if (child) addChild(child, z, child->tag);
}

void Node::addChild(Node* child, int z, int t) {
  if (!child) {
    ELOG_WARN("node", "addChild: null child");
    return;
  }
  if (child->parent) {
    ELOG_WARN("node", "addChild: the child already has a parent");
    return;
  }
  if (child == this || isDescendantOf(child)) {
    ELOG_WARN("node", "addChild: a node cannot be its own descendant");
    return;
  }
  child->retain();
  child->zOrder = z;
  child->tag = t;
  child->arrival = nextArrival++;
  child->parent = this;
  child->worldDirty = true;
  insertChild(child);
  child->updateDisplayedOpacity(cascadeOpacity ? displayedOpacity : 255);
  child->updateDisplayedColor(cascadeColor ? displayedColor : Color3B::WHITE);
  if (running) child->onEnter();
}

void Node::insertChild(Node* child) {
  auto at =
      std::upper_bound(children.begin(), children.end(), child, [](const Node* a, const Node* b) {
        return drawsBefore(a->zOrder, a->arrival, b->zOrder, b->arrival);
      });
  children.insert(at, child);
}

void Node::setLocalZOrder(int z) {
  if (z == zOrder) return;
  zOrder = z;
  if (!parent) return;
  auto& sib = parent->children;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it != sib.end()) sib.erase(it);
  parent->insertChild(this);
}

void Node::detachChild(size_t index, bool clean) {
  ActionManager::Hold holdActions;
  Scheduler::Hold holdSchedules;
  Node* child = children[index];
  if (child->running) child->onExit();
  if (clean) child->cleanup();
  // onExit or cleanup may have moved things around.
  auto it = std::find(children.begin(), children.end(), child);
  if (it != children.end()) children.erase(it);
  child->parent = nullptr;
  child->release();
}

void Node::removeChild(Node* child, bool clean) {
  if (!child || child->parent != this) return;
  auto it = std::find(children.begin(), children.end(), child);
  if (it == children.end()) return;
  detachChild(static_cast<size_t>(it - children.begin()), clean);
}

void Node::removeChildByTag(int t, bool clean) {
  if (Node* c = getChildByTag(t)) removeChild(c, clean);
}

void Node::removeAllChildren(bool clean) {
  ActionManager::Hold holdActions;
  Scheduler::Hold holdSchedules;
  while (!children.empty()) detachChild(children.size() - 1, clean);
}

void Node::removeFromParent(bool clean) {
  if (parent) parent->removeChild(this, clean);
}

Node* Node::getChildByTag(int t) const {
  if (t == kNoTag) return nullptr;
  for (Node* c : children)
    if (c->tag == t) return c;
  return nullptr;
}

Node* Node::getChildAt(size_t index) const {
  return index < children.size() ? children[index] : nullptr;
}

const std::vector<Node*>& Node::getChildren() {
  sortChildren();
  return children;
}

void Node::sortChildren() {
  if (!childrenDirty) return;
  std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
    return drawsBefore(a->zOrder, a->arrival, b->zOrder, b->arrival);
  });
  childrenDirty = false;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent) n = n->parent;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isDescendantOf(const Node* other) const {
  for (const Node* n = this; n; n = n->parent)
    if (n == other) return true;
  return false;
}

// Running state.

void Node::onEnter() {
  running = true;
  // Children may add or remove siblings while entering.
  std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
  for (auto& c : snapshot)
    if (c->parent == this && !c->running && running) c->onEnter();
}

void Node::onExit() {
  std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
  for (auto& c : snapshot)
    if (c->parent == this && c->running) c->onExit();
  running = false;
}

void Node::cleanup() {
  ActionManager::instance().removeAllActionsFromTarget(this);
  Scheduler::instance().unscheduleAllFor(this);
  if (listenerCount > 0) EventDispatcher::instance().removeListenersFor(this);
  std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
  for (auto& c : snapshot) c->cleanup();
}

// Transforms.

// Inline in visit(), so that the new transform goes on in registers rather than being read
// back from the stores just made (which costs a stall per node).
inline void Node::updateLocalTransform() const {
  float s = rotationSin, c = rotationCos;
  if (rotationDirty) {
    const SinCos sc = sinCosDegrees(rotation);
    s = rotationSin = sc.s;
    c = rotationCos = sc.c;
    rotationDirty = false;
  }
  AffineTransform t;
  // Scale, then rotate clockwise, about the anchor; then move to the position.
  t.a = scaleX * c;
  t.b = -scaleX * s;
  t.c = scaleY * s;
  t.d = scaleY * c;
  Vec2 ap = ignoreAnchor ? Vec2() : getAnchorInPoints();
  t.tx = position.x - (t.a * ap.x + t.c * ap.y);
  t.ty = position.y - (t.b * ap.x + t.d * ap.y);
  localTransform = t;
  localDirty = false;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (localDirty) updateLocalTransform();
  return localTransform;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent; p; p = p->parent) t = t.concat(p->getNodeToParentTransform());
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
  return getNodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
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

void Node::pause() { paused = true; }

void Node::resume() { paused = false; }

// Drawing.

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!visible) {
    // Catch up on what the parent did meanwhile when shown again.
    if (parentDirty) worldDirty = true;
    return;
  }
  bool dirty = parentDirty || worldDirty || localDirty;
  if (dirty) {
    if (localDirty) updateLocalTransform();
    worldTransform = localTransform.concat(parentToWorld);
    worldDirty = false;
  }
  sortChildren();
  size_t i = 0, n = children.size();
  for (; i < n && children[i]->zOrder < 0; ++i) children[i]->visit(renderer, worldTransform, dirty);
  draw(renderer, worldTransform);
  for (; i < children.size(); ++i) children[i]->visit(renderer, worldTransform, dirty);
}

}  // namespace engine
