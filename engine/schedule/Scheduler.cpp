/*
 * Drives per-frame node updates and keyed timers from two lists whose entries hold a reference to
 * their node, if they have one. Unscheduling marks an entry dead, and compact() erases the dead
 * ones once locked is back at 0, so callbacks can change the lists while a pass walks them. The
 * passes end in compact() themselves, which picks up the removals put off meanwhile.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/base/Service.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Frame times add up in double; a timer due within this fires now.
constexpr double kSlack = 1e-6;
}  // namespace

Scheduler& Scheduler::instance() { return Service<Scheduler>::get("Scheduler"); }

void Scheduler::scheduleUpdate(Node* node) {
  if (!node || isUpdateScheduled(node)) return;
  node->retain();
  updates.push_back({node, false});
}

void Scheduler::unscheduleUpdate(Node* node) {
  for (auto& e : updates)
    if (e.node == node && !e.dead) {
      e.dead = true;
      dirty = true;
    }
  compact();
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
  for (auto& e : updates)
    if (e.node == node && !e.dead) return true;
  return false;
}

void Scheduler::schedule(Node* node, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned repeat, float delay) {
  if (!fn) return;
  // A timer may replace itself from its own callback, so the old one is retired, not rewritten.
  for (Timer* t : timers)
    if (t->node == node && t->key == key && !t->dead) {
      t->dead = true;
      dirty = true;
    }
  // Negative intervals and delays become 0. Without a delay the first call comes after one
  // interval, not at once.
  auto* t = new Timer{node,
                      key,
                      std::move(fn),
                      interval > 0 ? interval : 0.0,
                      delay > 0 ? delay : 0.0,
                      0,
                      repeat,
                      0,
                      delay > 0,
                      false};
  // Retain before compact(): dropping a replaced timer releases the same node, and that could be
  // its last other reference.
  if (node) node->retain();
  timers.push_back(t);
  compact();
}

void Scheduler::unschedule(Node* node, const std::string& key) {
  for (Timer* t : timers)
    if (t->node == node && t->key == key && !t->dead) {
      t->dead = true;
      dirty = true;
    }
  compact();
}

void Scheduler::unscheduleAllFor(Node* node) {
  for (auto& e : updates)
    if (e.node == node && !e.dead) {
      e.dead = true;
      dirty = true;
    }
  for (Timer* t : timers)
    if (t->node == node && !t->dead) {
      t->dead = true;
      dirty = true;
    }
  compact();
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
  for (Timer* t : timers)
    if (t->node == node && t->key == key && !t->dead) return true;
  return false;
}

void Scheduler::unscheduleEverything() {
  for (auto& e : updates) e.dead = true;
  for (Timer* t : timers) t->dead = true;
  dirty = true;
  compact();
}

void Scheduler::update(float dt) {
  runUpdates(dt);
  runTimers(dt);
}

void Scheduler::runUpdates(float dt) {
  ++locked;
  // Entries appended by a callback lie past n and wait for the next pass; indexing survives the
  // list being reallocated.
  size_t n = updates.size();
  for (size_t i = 0; i < n; ++i) {
    if (updates[i].dead) continue;
    Node* node = updates[i].node;
    if (!node->isRunning() || node->isPaused()) continue;
    node->update(dt);
  }
  --locked;
  compact();
}

void Scheduler::runTimers(float dt) {
  ++locked;
  size_t n = timers.size();
  for (size_t i = 0; i < n; ++i) {
    Timer* t = timers[i];
    if (t->dead) continue;
    // A paused node's timers gather no time, so they resume where they left off.
    if (t->node && (!t->node->isRunning() || t->node->isPaused())) continue;
    t->elapsed += dt;
    double due = t->waiting ? t->delay : t->interval;
    if (t->elapsed + kSlack < due) continue;
    float arg = static_cast<float>(t->elapsed);
    // The overshoot is kept so that timing does not drift: with interval 0.5 and 0.6 elapsed, 0.1
    // counts towards the next call. A timer fires at most once per pass, however large dt is.
    t->elapsed = due > 0 ? std::max(0.0, t->elapsed - due) : 0.0;
    t->waiting = false;
    // Here runs still counts the earlier calls only: repeat = 2 retires the timer on its third
    // call.
    if (t->repeat != kRepeatForever && t->runs >= t->repeat) {
      // The last run: retire first, so the callback may schedule the same key again.
      t->dead = true;
      dirty = true;
    }
    ++t->runs;
    t->fn(arg);
  }
  --locked;
  compact();
}

void Scheduler::compact() {
  if (locked || !dirty) return;
  // Cleared before anything is released, so marks made by destructors below set it again and the
  // call at the end makes another pass.
  dirty = false;
  size_t kept = 0;
  for (const UpdateEntry& e : updates) {
    if (e.dead)
      dropped.push_back(e.node);
    else
      updates[kept++] = e;
  }
  updates.resize(kept);
  kept = 0;
  for (Timer* t : timers) {
    if (t->dead)
      retired.push_back(t);
    else
      timers[kept++] = t;
  }
  timers.resize(kept);
  // Releasing may destroy nodes (and closures holding them), whose destructors may unschedule:
  // the lists are consistent by now, and what is unscheduled meanwhile is tidied after.
  ++locked;
  for (size_t i = 0; i < retired.size(); ++i) {
    Timer* t = retired[i];
    Node* node = t->node;
    // The closure goes first, while the timer's reference still keeps the node alive for it.
    delete t;
    if (node) node->release();
  }
  retired.clear();
  for (size_t i = 0; i < dropped.size(); ++i) dropped[i]->release();
  dropped.clear();
  --locked;
  compact();
}

}  // namespace engine
