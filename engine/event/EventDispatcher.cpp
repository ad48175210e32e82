/*
 * Keeps one list of retained listeners and, for each event, builds an ordered snapshot of the
 * matching kind and calls its handlers. Touches are also tracked by id from began to ended or
 * cancelled: one-by-one listeners claim a touch when it begins and get its later phases, and
 * all-at-once listeners see what was not swallowed. Handlers may add, remove or dispatch again, so
 * removal only clears a flag while the dispatching count is above zero. The outermost dispatch
 * then sweeps such entries out and releases them.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/scene/Node.h"

namespace engine {

EventDispatcher& EventDispatcher::instance() {
  return Service<EventDispatcher>::get("EventDispatcher");
}

void EventDispatcher::registerListener(EventListener* l) {
  l->registered = true;
  l->order = nextOrder++;
  if (needsSweep) {
    // Taken off during a dispatch and not swept yet: its entry goes to the end, where a new
    // one would, and keeps the reference it holds. Listed twice, it would be asked twice.
    auto stale = std::find(listeners.begin(), listeners.end(), l);
    if (stale != listeners.end()) {
      listeners.erase(stale);
      listeners.push_back(l);
      return;
    }
  }
  l->retain();
  listeners.push_back(l);
}

void EventDispatcher::addListener(EventListener* l, Node* owner) {
  if (!l || l->registered) return;
  if (!owner) {
    ELOG_WARN("event", "addListener: no owner node; use a fixed priority instead");
    return;
  }
  l->owner = owner;
  l->fixedPriority = 0;
  // Node::listenerCount_ must go up and down with the owner link: hasListenersFor answers from it,
  // and ranking skips nodes whose count is zero.
  ++owner->listenerCount_;
  registerListener(l);
}

void EventDispatcher::addListener(EventListener* l, int fixedPriority) {
  if (!l || l->registered) return;
  l->owner = nullptr;
  l->fixedPriority = fixedPriority;
  registerListener(l);
}

// Takes effect at once through the flag, even in the middle of a dispatch, where the entry and its
// reference stay until the sweep. Claims are dropped too, so a listener added again later does not
// receive the rest of an old touch.
void EventDispatcher::removeListener(EventListener* l) {
  if (!l || !l->registered) return;
  l->registered = false;
  if (l->owner) --l->owner->listenerCount_;
  l->owner = nullptr;
  if (l->getKind() == EventListener::Kind::Touch) static_cast<TouchListener*>(l)->claimed.clear();
  needsSweep = true;
  sweep();
}

void EventDispatcher::removeListenersFor(Node* owner) {
  if (!owner) return;
  for (size_t i = 0; i < listeners.size(); ++i)
    if (listeners[i]->registered && listeners[i]->owner == owner) {
      EventListener* l = listeners[i];
      l->registered = false;
      --owner->listenerCount_;
      l->owner = nullptr;
      if (l->getKind() == EventListener::Kind::Touch)
        static_cast<TouchListener*>(l)->claimed.clear();
      needsSweep = true;
    }
  sweep();
}

void EventDispatcher::removeAllListeners() {
  for (EventListener* l : listeners)
    if (l->registered) {
      l->registered = false;
      if (l->owner) --l->owner->listenerCount_;
      l->owner = nullptr;
    }
  needsSweep = true;
  sweep();
  touches.clear();
}

bool EventDispatcher::hasListenersFor(const Node* owner) const {
  return owner && owner->listenerCount_ > 0;
}

// Drops unregistered entries once no dispatch is running, since the snapshots hold plain pointers
// that these references keep alive.
void EventDispatcher::sweep() {
  if (dispatching > 0 || !needsSweep) return;
  needsSweep = false;
  std::vector<EventListener*> gone;
  // A partition, unlike a remove, leaves the dropped pointers intact behind keep, so they can
  // still be released.
  auto keep = std::stable_partition(listeners.begin(), listeners.end(),
                                    [](EventListener* l) { return l->registered; });
  gone.assign(keep, listeners.end());
  listeners.erase(keep, listeners.end());
  // Released last, when the list is whole again, as a release may destroy the listener and
  // whatever its handlers captured.
  for (EventListener* l : gone) l->release();
}

namespace {

// Drawing order of every node that owns listeners: larger is drawn later (on top).
void rankOwners(const EventDispatcher& d, const Node* n, int& next,
                std::vector<std::pair<const Node*, int>>& ranks) {
  // Walks in drawing order: children with negative z, the node, then the others. With children at
  // z -1 and 0, the ranks are 0 for the first, 1 for the node and 2 for the second. This relies on
  // the children being sorted by z.
  const auto& kids = const_cast<Node*>(n)->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) rankOwners(d, kids[i], next, ranks);
  int r = next++;
  if (d.hasListenersFor(n)) ranks.emplace_back(n, r);
  for (; i < kids.size(); ++i) rankOwners(d, kids[i], next, ranks);
}

bool byOwner(const std::pair<const Node*, int>& a, const std::pair<const Node*, int>& b) {
  // std::less orders unrelated pointers reliably, which a plain < does not promise.
  return std::less<const Node*>()(a.first, b.first);
}

}  // namespace

// The lists start with room for a scene's usual listeners and a nested dispatch or two, so
// that the first touch of a run costs no heap either.
EventDispatcher::EventDispatcher() {
  constexpr size_t kListeners = 64;
  listeners.reserve(kListeners);
  touches.reserve(8);
  for (int depth = 0; depth < 4; ++depth) {
    Scratch& s = scratchAt(depth);
    s.list.reserve(kListeners);
    s.set.reserve(8);
  }
  before.reserve(kListeners);
  graph.reserve(kListeners);
  after.reserve(kListeners);
  ranks.reserve(kListeners);
}

EventDispatcher::OpenTouch* EventDispatcher::findTouch(int id) {
  for (OpenTouch& t : touches)
    if (t.id == id) return &t;
  return nullptr;
}

EventDispatcher::Scratch& EventDispatcher::scratchAt(int depth) {
  // Each set sits behind its own pointer, so growing the vector for a nested dispatch does not
  // move the one an outer dispatch is using.
  while (scratch.size() <= static_cast<size_t>(depth))
    scratch.push_back(std::make_unique<Scratch>());
  return *scratch[static_cast<size_t>(depth)];
}

// Fills out with the registered listeners of one kind in asking order. The member lists it works
// on are shared by all depths, which holds because no handler runs in here.
void EventDispatcher::ordered(Node* root, EventListener::Kind kind,
                              std::vector<EventListener*>& out) {
  out.clear();
  before.clear();
  graph.clear();
  after.clear();
  ranks.clear();
  for (EventListener* l : listeners) {
    if (!l->registered || l->kind != kind) continue;
    if (l->owner) {
      graph.push_back(l);
    } else if (l->fixedPriority < 0) {
      before.push_back(l);
    } else {
      after.push_back(l);
    }
  }
  // Registration order breaks every tie, so a plain sort gives one order only.
  auto byPriority = [](EventListener* a, EventListener* b) {
    return a->fixedPriority != b->fixedPriority ? a->fixedPriority < b->fixedPriority
                                                : a->order < b->order;
  };
  std::sort(before.begin(), before.end(), byPriority);
  std::sort(after.begin(), after.end(), byPriority);
  if (root && !graph.empty()) {
    int next = 0;
    rankOwners(*this, root, next, ranks);
    std::sort(ranks.begin(), ranks.end(), byOwner);
    auto rankOf = [this](const Node* owner) {
      // The 0 is only filler, as byOwner compares addresses alone. Ranks start at 0, so -1 can
      // mean that the owner is not in the tree.
      auto it = std::lower_bound(ranks.begin(), ranks.end(), std::make_pair(owner, 0), byOwner);
      return it != ranks.end() && it->first == owner ? it->second : -1;
    };
    // Owners outside the tree are not running; they are skipped when asked anyway.
    graph.erase(std::remove_if(graph.begin(), graph.end(),
                               [&](EventListener* l) { return rankOf(l->owner) < 0; }),
                graph.end());
    std::sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
      int ra = rankOf(a->owner), rb = rankOf(b->owner);
      // Several listeners on one node: the later one is asked first, as if drawn on top.
      return ra != rb ? ra > rb : a->order > b->order;
    });
  }
  out.insert(out.end(), before.begin(), before.end());
  out.insert(out.end(), graph.begin(), graph.end());
  out.insert(out.end(), after.begin(), after.end());
}

void EventDispatcher::dispatchCustom(const std::string& name, void* data) {
  // Raised before the snapshot is taken: it selects this depth's scratch lists and holds off
  // sweeping until the handlers are done.
  ++dispatching;
  // Without a tree, node listeners keep their registration order.
  std::vector<EventListener*>& list = scratchAt(dispatching).list;
  ordered(nullptr, EventListener::Kind::Custom, list);

  CustomEvent event(name, data);
  for (EventListener* l : list) {
    auto* c = static_cast<CustomListener*>(l);
    // Checked again for each call, as an earlier handler may have disabled or removed this
    // listener.
    if (!c->isActive() || c->getEventName() != name || !c->onEvent) continue;
    c->onEvent(event);
    if (event.isStopped()) break;
  }
  --dispatching;
  sweep();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& at, Node* root) {
  Touch touch;
  bool swallowedBefore = false;
  if (phase == TouchPhase::Began) {
    if (OpenTouch* open = findTouch(id)) {
      ELOG_WARN("event", "touch %d began twice; the first is cancelled", id);
      dispatchTouch(TouchPhase::Cancelled, id, open->touch.getLocation(), root);
    }
    touch = Touch(id, at);
    // Keeps touches sorted by id: with 1 and 4 open, 2 goes in before 4.
    auto slot = std::find_if(touches.begin(), touches.end(),
                             [id](const OpenTouch& t) { return t.id > id; });
    touches.insert(slot, OpenTouch{id, touch, false});
  } else {
    OpenTouch* open = findTouch(id);
    if (!open) return;  // never began, or cancelled meanwhile
    open->touch.moveTo(at);
    // Handlers get this local copy, since a nested dispatch may add or erase entries and move the
    // stored ones.
    touch = open->touch;
    swallowedBefore = open->swallowed;
    // Closed before any handler runs, so activeTouchCount() no longer counts it there.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
      touches.erase(touches.begin() + (open - touches.data()));
  }

  ++dispatching;
  Scratch& work = scratchAt(dispatching);
  std::vector<EventListener*>& list = work.list;
  ordered(root, EventListener::Kind::Touch, list);
  // A listener taken off and put back by a handler of this event joins from the next one.
  const unsigned long long joinedBefore = nextOrder;
  bool swallowed = false;
  for (EventListener* el : list) {
    auto* l = static_cast<TouchListener*>(el);
    if (phase == TouchPhase::Began) {
      if (!l->isActive() || !l->onBegan || l->order >= joinedBefore) continue;
      // A handler may take its own listener off; it must not claim the touch then.
      if (l->onBegan(&touch) && l->registered) {
        l->claimed.push_back(id);
        if (l->swallow) {
          swallowed = true;
          break;
        }
      }
      continue;
    }
    // Only listeners whose onBegan returned true get the later phases.
    if (!l->claims(id)) continue;
    if (l->isActive()) {
      if (phase == TouchPhase::Moved && l->onMoved) l->onMoved(&touch);
      if (phase == TouchPhase::Ended && l->onEnded) l->onEnded(&touch);
      if (phase == TouchPhase::Cancelled && l->onCancelled) l->onCancelled(&touch);
    }
    if (l->swallow) {
      swallowed = true;
      break;
    }
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    // Goes through the full list, not the snapshot, so listeners outside the tree or after a
    // swallowing one also lose the claim. Otherwise a new touch with the same id would reach them
    // unasked.
    for (EventListener* el : listeners) {
      if (el->kind != EventListener::Kind::Touch) continue;
      auto& c = static_cast<TouchListener*>(el)->claimed;
      c.erase(std::remove(c.begin(), c.end(), id), c.end());
    }
  }
  // Looked up again because the handlers may have changed the touch list or cancelled this touch.
  if (phase == TouchPhase::Began && swallowed)
    if (OpenTouch* open = findTouch(id)) open->swallowed = true;
  // The second flag covers later phases in which the swallowing listener is gone and nothing
  // swallows now.
  if (!swallowed && !swallowedBefore) {
    ordered(root, EventListener::Kind::MultiTouch, list);
    std::vector<Touch*>& set = work.set;
    set.assign(1, &touch);
    for (EventListener* el : list) {
      auto* m = static_cast<MultiTouchListener*>(el);
      if (!m->isActive()) continue;
      const MultiTouchListener::Handler* h = phase == TouchPhase::Began   ? &m->onBegan
                                             : phase == TouchPhase::Moved ? &m->onMoved
                                             : phase == TouchPhase::Ended ? &m->onEnded
                                                                          : &m->onCancelled;
      if (*h) (*h)(set);
    }
  }
  --dispatching;
  sweep();
}

void EventDispatcher::cancelAllTouches(Node* root) {
  // Copied first, since each cancel erases its entry from touches.
  std::vector<std::pair<int, Vec2>> open;
  for (const OpenTouch& t : touches) open.emplace_back(t.id, t.touch.getLocation());
  for (auto& o : open) dispatchTouch(TouchPhase::Cancelled, o.first, o.second, root);
}

}  // namespace engine
