/*
 * Plays named timelines on a tree of nodes. create() records the starting value of each tracked
 * property; runTimeline() stops this manager's earlier actions, puts back the properties the new
 * timeline does not animate, sets the others to their value at time zero and runs an action for
 * each track. Actions are built in actionsFor() and reused until the speed changes. A timeline
 * that names a next one also runs an end action on the root.
 */
#include "engine/scenefile/AnimationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/draw/Sprite.h"
#include "engine/scenefile/TimelineEndAction.h"
#include "engine/scenefile/TrackAction.h"

namespace engine {

namespace {
// Each manager tags its actions with its own number, so two managers sharing a node (a node
// read from another file is animated by both) never stop each other's tracks.
int nextActionTag = 0x5CE00000;

// Rounds before clamping, so 127.5 gives 128, -3 gives 0 and 300 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

AnimationManager* AnimationManager::create(Node* root,
                                           std::shared_ptr<const std::vector<Timeline>> timelines,
                                           const PooledVector<Node*>& nodes) {
  auto* m = new AnimationManager();
  m->autorelease();
  m->root = root;
  // Without timelines the pointer aims at a static empty list that it does not own, so the loops
  // over the timelines need no null check.
  static const std::vector<Timeline> none;
  m->timelines = timelines ? std::move(timelines)
                           : std::shared_ptr<const std::vector<Timeline>>(timelines, &none);
  m->actionTag = nextActionTag++;
  m->nodes.reserve(nodes.size());
  for (Node* n : nodes) m->nodes.emplace_back(n);
  size_t tracks = 0;
  for (const Timeline& t : *m->timelines) tracks += t.tracks.size();
  m->bases.reserve(tracks);  // at most one a track
  for (const Timeline& t : *m->timelines) {
    for (const Track& tr : t.tracks) {
      bool known = std::any_of(m->bases.begin(), m->bases.end(), [&](const Base& b) {
        return b.node == tr.node && b.property == tr.property;
      });
      // An index outside the list gets no base, which lets runTimeline() index nodes with b.node
      // unchecked.
      Node* n = tr.node >= 0 && tr.node < static_cast<int>(nodes.size()) ? nodes[tr.node] : nullptr;
      if (!known && n) m->bases.push_back({tr.node, tr.property, readValue(n, tr.property)});
    }
  }
  return m;
}

AnimationManager::~AnimationManager() = default;

const std::string& AnimationManager::getRunningTimelineName() const {
  static const std::string none;
  return running ? running->name : none;
}

// Only replaces a base made in create(); a node and property pair that has none is silently
// ignored.
void AnimationManager::setBaseValue(int node, TrackProperty property, const TrackValue& value) {
  for (Base& b : bases) {
    if (b.node == node && b.property == property) {
      b.value = value;
      return;
    }
  }
}

const Timeline* AnimationManager::find(const std::string& name) const {
  for (const Timeline& t : *timelines)
    if (t.name == name) return &t;
  return nullptr;
}

// An unknown name gives -1, since 0 is a possible duration. The speed is not applied.
float AnimationManager::getTimelineDuration(const std::string& name) const {
  const Timeline* t = find(name);
  return t ? t->duration : -1;
}

std::vector<std::string> AnimationManager::getTimelineNames() const {
  std::vector<std::string> out;
  for (const Timeline& t : *timelines) out.push_back(t.name);
  return out;
}

void AnimationManager::setSpeed(float s) {
  // Written as a negation so that NaN fails too; with infinity also refused, the divisor in
  // actionsFor() stays positive and finite.
  if (!(s > 0) || !std::isfinite(s)) {
    ELOG_WARN("scenefile", "setSpeed: %g is not a speed (kept %g)", s, speed);
    return;
  }
  speed = s;
}

void AnimationManager::stopAll() {
  for (const WeakRef<Node>& w : nodes)
    if (Node* n = w.get()) n->stopAllActionsByTag(actionTag);
  // The root carries the end action and need not be among the nodes.
  if (Node* r = root.get()) r->stopAllActionsByTag(actionTag);
}

bool AnimationManager::prepareTimeline(const std::string& name) {
  const Timeline* t = find(name);
  if (!t) {
    ELOG_WARN("scenefile", "prepareTimeline: no timeline named \"%s\"", name.c_str());
    return false;
  }
  actionsFor(*t);
  return true;
}

Node* AnimationManager::trackNode(const Track& tr) const {
  return tr.node >= 0 && tr.node < static_cast<int>(nodes.size()) ? nodes[tr.node].get() : nullptr;
}

// The timeline must be an element of this manager's own list, because its slot in played is found
// by subtracting addresses.
AnimationManager::Played& AnimationManager::actionsFor(const Timeline& t) {
  const float seconds = t.duration / speed;
  if (played.size() != timelines->size()) played.resize(timelines->size());
  Played& last = played[static_cast<size_t>(&t - timelines->data())];
  // Actions are made for a fixed length, so a new speed drops them: a duration of 2 takes 2
  // seconds at speed 1 and 1 second at speed 2.
  if (last.seconds != seconds) {
    last.tracks.clear();
    last.end = nullptr;
    last.seconds = seconds;
  }
  last.tracks.resize(t.tracks.size());
  if (t.duration > 0)
    for (size_t k = 0; k < t.tracks.size(); ++k) {
      const Track& tr = t.tracks[k];
      if (last.tracks[k] || !trackNode(tr)) continue;  // made, or removed from the tree
      // The pointer shares ownership of the whole timeline list while aiming at one track, so the
      // track stays valid for as long as the pointer is held.
      last.tracks[k] =
          TrackAction::create(seconds, t.duration, std::shared_ptr<const Track>(timelines, &tr));
      last.tracks[k]->setTag(actionTag);
    }
  // Does not depend on the duration, so a timeline of length zero gets its end action too.
  if (!t.next.empty() && !last.end && root.get()) {
    last.end = TimelineEndAction::create(seconds, this, &t.next);
    last.end->setTag(actionTag);
  }
  return last;
}

bool AnimationManager::runTimeline(const std::string& name) {
  const Timeline* t = find(name);
  if (!t) {
    ELOG_WARN("scenefile", "runTimeline: no timeline named \"%s\"", name.c_str());
    return false;
  }
  // Keep this manager alive through the stops below (they may release the last action
  // holding the root).
  RefPtr<AnimationManager> self(this);
  stopAll();
  running = t;
  // Undoes what an earlier timeline left behind: if it faded a node and this one has no opacity
  // track for that node, the node returns to its base opacity.
  for (const Base& b : bases) {
    bool animated = std::any_of(t->tracks.begin(), t->tracks.end(), [&](const Track& tr) {
      return tr.node == b.node && tr.property == b.property;
    });
    if (animated) continue;
    if (b.property == TrackProperty::Texture && b.value.file.empty()) continue;
    if (Node* n = nodes[b.node].get()) applyValue(n, b.property, b.value);
  }
  Played& last = actionsFor(*t);
  for (size_t k = 0; k < t->tracks.size(); ++k) {
    const Track& tr = t->tracks[k];
    Node* n = trackNode(tr);
    if (!n) continue;  // removed from the tree since the read
    // Set at once, so the start pose does not wait for an action's first step; with a zero
    // duration this is all the track does.
    applyValue(n, tr.property, tr.valueAt(0));
    if (t->duration > 0) n->runAction(last.tracks[k].get());
  }
  if (last.end)
    if (Node* r = root.get()) r->runAction(last.end.get());
  return true;
}

void AnimationManager::onTimelineEnd(const std::string& next) { runTimeline(next); }

void AnimationManager::applyValue(Node* node, TrackProperty property, const TrackValue& v) {
  switch (property) {
    case TrackProperty::Position:
      node->setPosition(v.v[0], v.v[1]);
      break;
    case TrackProperty::Scale:
      node->setScale(v.v[0], v.v[1]);
      break;
    case TrackProperty::Rotation:
      node->setRotation(v.v[0]);
      break;
    case TrackProperty::Opacity:
      node->setOpacity(toByte(v.v[0]));
      break;
    case TrackProperty::Color:
      node->setColor(Color3B(toByte(v.v[0]), toByte(v.v[1]), toByte(v.v[2])));
      break;
    case TrackProperty::Visible:
      node->setVisible(v.flag);
      break;
    case TrackProperty::Texture:
      if (auto* s = dynamic_cast<Sprite*>(node)) {
        if (!v.file.empty()) s->setTexture(v.file);
      } else {
        ELOG_WARN("scenefile", "a texture track runs on a node that is not a sprite");
      }
      break;
  }
}

TrackValue AnimationManager::readValue(Node* node, TrackProperty property) {
  TrackValue v;
  switch (property) {
    case TrackProperty::Position:
      v.v[0] = node->getPositionX();
      v.v[1] = node->getPositionY();
      break;
    case TrackProperty::Scale:
      v.v[0] = node->getScaleX();
      v.v[1] = node->getScaleY();
      break;
    case TrackProperty::Rotation:
      v.v[0] = node->getRotation();
      break;
    case TrackProperty::Opacity:
      v.v[0] = node->getOpacity();
      break;
    case TrackProperty::Color:
      v.v[0] = node->getColor().r;
      v.v[1] = node->getColor().g;
      v.v[2] = node->getColor().b;
      break;
    case TrackProperty::Visible:
      v.flag = node->isVisible();
      break;
    // The file is not read from the node, so runTimeline() does not restore a texture until
    // setBaseValue() supplies one.
    case TrackProperty::Texture:
      break;
  }
  return v;
}

}  // namespace engine
