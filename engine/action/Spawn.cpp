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
  size_t given = 0;
  for (size_t i = 0; i < count; ++i) given += list[i] != nullptr;
  actions.reserve(given);
  float longest = 0;
  for (size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = list[i];
    if (!a) continue;
    a->retain();
    actions.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  finished.assign(actions.size(), 0);
  initWithDuration(longest);
  return !actions.empty();
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions) a->release();
}

void Spawn::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  finished.assign(actions.size(), 0);
  for (FiniteTimeAction* a : actions) {
    if (!target) return;
    a->startWithTarget(target);
  }
}

void Spawn::update(float t) {
  double now = t >= 1 ? duration : static_cast<double>(t) * duration;
  for (size_t i = 0; i < actions.size() && target; ++i) {
    if (finished[i]) continue;
    FiniteTimeAction* a = actions[i];
    double d = a->getDuration();
    if (t >= 1 || d <= 0 || now + slack(d) >= d) {
      finished[i] = 1;
      a->update(1);
      a->stop();
    } else {
      a->update(static_cast<float>(now / d));
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions.size(); ++i)
    if (!finished[i]) {
      finished[i] = 1;
      actions[i]->stop();
    }
  IntervalAction::stop();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions) copies.push_back(a->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions) copies.push_back(a->reverse());
  return create(copies);
}

}  // namespace engine
