#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Service.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager& ActionManager::instance() { return Service<ActionManager>::get("ActionManager"); }

ActionManager::ActionManager() {
  // Room and spares made now, so play that runs actions on more nodes than ever before still
  // takes them from what is kept.
  graveyard.reserve(kKeptTargets);
  gone.reserve(kKeptTargets);
  reserveTargets(kKeptTargets);
  for (Entry* e : spareEntries) e->actions.reserve(kKeptActions);
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = byTarget.find(target);
  return it == byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  Entry* e = find(target);
  if (!e || e->dead) {
    if (e) {
      // Removed earlier in this pass and added again: revive it.
      e->dead = false;
    } else {
      if (spareEntries.empty()) {
        e = new Entry();
        // Most nodes run a few actions at once: an entry handed to another node seldom grows.
        e->actions.reserve(4);
      } else {
        e = spareEntries.back();
        spareEntries.pop_back();
        e->actions.clear();
        e->dead = false;
      }
      e->target = target;
      target->retain();
      entries.push_back(e);
      if (spareSlots.empty()) {
        byTarget[target] = e;
      } else {
        auto slot = std::move(spareSlots.back());
        spareSlots.pop_back();
        slot.key() = target;
        slot.mapped() = e;
        byTarget.insert(std::move(slot));
      }
    }
  }
  action->retain();
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::reserveTargets(size_t count) {
  entries.reserve(entries.size() + count);
  graveyard.reserve(graveyard.size() + 2 * count);  // their actions dropped in one pass
  // Never fewer buckets than now (a smaller reserve would shrink another caller's room).
  if (static_cast<float>(byTarget.size() + count) >
      static_cast<float>(byTarget.bucket_count()) * byTarget.max_load_factor())
    byTarget.reserve(byTarget.size() + count);
  spareEntries.reserve(count);
  while (spareEntries.size() < count) spareEntries.push_back(new Entry());
  // Most nodes run one or two actions at a time.
  for (Entry* e : spareEntries)
    if (e->actions.capacity() < 2) e->actions.reserve(2);
  std::unordered_map<const Node*, Entry*> maker;
  spareSlots.reserve(count);
  while (spareSlots.size() < count) {
    maker.emplace(nullptr, nullptr);
    spareSlots.push_back(maker.extract(maker.begin()));
  }
}

void ActionManager::removeAt(Entry* e, size_t i) {
  Action* a = e->actions[i];
  if (!a) return;
  e->actions[i] = nullptr;
  dirty = true;
  if (a->getTarget()) a->stop();
  graveyard.push_back(a);
  if (!locked) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Entry* e = find(action->getOriginalTarget());
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] == action) {
      removeAt(e, i);
      return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  ++locked;  // stop() may run more code; keep the entry until we are done
  for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
  e->dead = true;
  dirty = true;
  --locked;
  if (!locked) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      removeAt(e, i);
      return;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* e = find(target);
  if (!e) return;
  ++locked;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) removeAt(e, i);
  --locked;
  if (!locked) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* e = find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions)
    if (a && a->getTag() == tag) return a;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Entry* e = find(target);
  if (!e) return 0;
  return static_cast<size_t>(
      std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::removeAllActions() {
  ++locked;
  for (size_t k = 0; k < entries.size(); ++k) {
    Entry* e = entries[k];
    for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
    e->dead = true;
  }
  dirty = true;
  --locked;
  if (!locked) compact();
}

void ActionManager::update(float dt) {
  ++locked;
  // Entries added during the pass wait for the next frame.
  size_t n = entries.size();
  for (size_t k = 0; k < n; ++k) {
    Entry* e = entries[k];
    if (e->dead || !e->target->isRunning() || e->target->isPaused()) continue;
    size_t count = e->actions.size();
    for (size_t i = 0; i < count; ++i) {
      Action* a = e->actions[i];
      if (!a) continue;
      a->step(dt);
      // The step may have stopped it, or everything on the node.
      if (e->actions[i] == a && a->isDone()) removeAt(e, i);
      if (e->dead) break;
    }
  }
  --locked;
  if (!locked && dirty) compact();
}

void ActionManager::unlock() {
  --locked;
  if (!locked && dirty) compact();
}

void ActionManager::compact() {
  if (locked) return;
  dirty = false;
  for (Entry* e : entries) {
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    if (e->actions.empty()) e->dead = true;
  }
  size_t kept = 0;
  for (Entry* e : entries) {
    if (e->dead)
      gone.push_back(e);
    else
      entries[kept++] = e;
  }
  entries.resize(kept);
  for (Entry* e : gone) spareSlots.push_back(byTarget.extract(e->target));
  // Releasing may destroy nodes whose destructors come back here: meanwhile removals only mark,
  // and what they marked is tidied after.
  ++locked;
  for (size_t i = 0; i < graveyard.size(); ++i) graveyard[i]->release();
  graveyard.clear();
  for (size_t i = 0; i < gone.size(); ++i) {
    Entry* e = gone[i];
    e->target->release();
    e->target = nullptr;
    spareEntries.push_back(e);
  }
  gone.clear();
  --locked;
  if (dirty) compact();
}

ActionManager::~ActionManager() {
  for (Entry* e : spareEntries) delete e;
}

}  // namespace engine
