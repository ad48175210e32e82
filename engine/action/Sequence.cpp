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
  size_t given = 0;
  for (size_t i = 0; i < count; ++i) given += list[i] != nullptr;
  actions.reserve(given);
  ends.reserve(given);
  double total = 0;
  for (size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = list[i];
    if (!a) continue;
    a->retain();
    actions.push_back(a);
    total += a->getDuration();
    ends.push_back(total);
  }
  initWithDuration(static_cast<float>(total));
  return !actions.empty();
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions) a->release();
}

void Sequence::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  current = 0;
  currentStarted = false;
}

void Sequence::update(float t) {
  double now = t >= 1 ? ends.back() : static_cast<double>(t) * duration;
  double eps = slack(duration);
  while (target && current < actions.size()) {
    FiniteTimeAction* a = actions[current];
    double begin = current == 0 ? 0 : ends[current - 1];
    if (now + eps < begin) break;
    if (!currentStarted) {
      currentStarted = true;
      a->startWithTarget(target);
    }
    if (t >= 1 || now + eps >= ends[current]) {
      a->update(1);
      a->stop();
      currentStarted = false;
      ++current;
      continue;
    }
    double d = a->getDuration();
    a->update(d > 0 ? static_cast<float>((now - begin) / d) : 1.0f);
    break;
  }
}

void Sequence::stop() {
  if (currentStarted && current < actions.size()) actions[current]->stop();
  currentStarted = false;
  IntervalAction::stop();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions) copies.push_back(a->clone());
  return create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> copies;
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) copies.push_back((*it)->reverse());
  return create(copies);
}

}  // namespace engine
