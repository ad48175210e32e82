/*
 * Lays its actions end to end on one time line and, on each update, turns progress into a time and
 * carries the current action up to it. An action is started only when its turn comes and is
 * stopped before the next one starts. One update can finish several actions.
 */
#include "engine/action/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list) {
  return make(list.begin(), list.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) {
  return make(list.data(), list.size());
}

Sequence* Sequence::make(FiniteTimeAction* const* list, size_t count) {
  auto* s = new Sequence();
  if (!s->initWithActions(list, count)) {
    delete s;
    ELOG_WARN("action", "Sequence: no actions");
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool Sequence::initWithActions(FiniteTimeAction* const* list, size_t count) {
  actions.assign(list, count);
  double total = 0;
  for (ActionList::Entry& e : actions) {
    total += e.action->getDuration();
    // Where this action ends on the common time line: lengths of 1 and 2 s give ends of 1 and 3.
    e.end = total;
  }
  initWithDuration(static_cast<float>(total));
  return !actions.empty();
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  current = 0;
  currentStarted = false;
}

void Sequence::update(float t) {
  // The last end is the sum in double, while duration has been rounded to float.
  double now = t >= 1 ? actions.back().end : static_cast<double>(t) * duration;
  double eps = slack(duration);
  while (target && current < actions.size()) {
    FiniteTimeAction* a = actions[current].action;
    double begin = current == 0 ? 0 : actions[current - 1].end;
    // Progress that falls back before the current action leaves it untouched; finished actions are
    // not rewound.
    if (now + eps < begin) break;
    if (!currentStarted) {
      currentStarted = true;
      a->startWithTarget(target);
    }
    // An action of zero length ends where it begins, so it is started, updated with 1 and stopped
    // in one pass.
    if (t >= 1 || now + eps >= actions[current].end) {
      a->update(1);
      a->stop();
      currentStarted = false;
      ++current;
      continue;
    }
    double d = a->getDuration();
    // With lengths of 1 and 2 s, now = 1.5 gives the second action (1.5 - 1) / 2 = 0.25.
    a->update(d > 0 ? static_cast<float>((now - begin) / d) : 1.0f);
    break;
  }
}

void Sequence::stop() {
  // Actions before current are already stopped and later ones were never started.
  if (currentStarted && current < actions.size()) actions[current].action->stop();
  currentStarted = false;
  IntervalAction::stop();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (const ActionList::Entry& e : actions) copies.push_back(e.action->clone());
  return create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> copies;
  // The test comes before the decrement, so index 0 is included and the unsigned counter ends the
  // loop without wrapping first.
  for (size_t i = actions.size(); i-- > 0;) copies.push_back(actions[i].action->reverse());
  return create(copies);
}

}  // namespace engine
