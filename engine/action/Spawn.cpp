/*
 * Starts all its actions on the same node and feeds each one its own progress from a shared time.
 * An action that reaches its own end gets update(1) and a stop, and is then passed over while the
 * longer ones go on.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> list) {
  return make(list.begin(), list.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list) {
  return make(list.data(), list.size());
}

Spawn* Spawn::make(FiniteTimeAction* const* list, size_t count) {
  auto* s = new Spawn();
  if (!s->initWithActions(list, count)) {
    delete s;
    ELOG_WARN("action", "Spawn: no actions");
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool Spawn::initWithActions(FiniteTimeAction* const* list, size_t count) {
  actions.assign(list, count);
  float longest = 0;
  for (const ActionList::Entry& e : actions) longest = std::max(longest, e.action->getDuration());
  initWithDuration(longest);
  return !actions.empty();
}

Spawn::~Spawn() = default;

void Spawn::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  // Done before the first start, so that a stop arriving during the starts does not read flags
  // left by an earlier run.
  for (ActionList::Entry& e : actions) e.finished = false;
  for (ActionList::Entry& e : actions) {
    // Starting one action may clear the target, and the rest are then not started.
    if (!target) return;
    e.action->startWithTarget(target);
  }
}

void Spawn::update(float t) {
  double now = t >= 1 ? duration : static_cast<double>(t) * duration;
  for (size_t i = 0; i < actions.size() && target; ++i) {
    if (actions[i].finished) continue;
    FiniteTimeAction* a = actions[i].action;
    double d = a->getDuration();
    if (t >= 1 || d <= 0 || now + slack(d) >= d) {
      // Set before the calls below, so that a stop made during them does not stop this action a
      // second time.
      actions[i].finished = true;
      a->update(1);
      a->stop();
    } else {
      // With lengths of 1 and 2 s, t = 0.25 is 0.5 s: the first action gets 0.5 and the second
      // 0.25.
      a->update(static_cast<float>(now / d));
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions.size(); ++i)
    if (!actions[i].finished) {
      // Marked first, so a nested stop passes over it.
      actions[i].finished = true;
      actions[i].action->stop();
    }
  IntervalAction::stop();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (const ActionList::Entry& e : actions) copies.push_back(e.action->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> copies;
  // The order stays as it is, and shorter actions still begin at the start, not at the end.
  for (const ActionList::Entry& e : actions) copies.push_back(e.action->reverse());
  return create(copies);
}

}  // namespace engine
