/*
 * Runs an inner action on a fixed node of its own, while the node it is started on only lends it a
 * place to run. Both have the same duration, so progress is passed on unchanged.
 */
#include "engine/action/Targeted.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Targeted* Targeted::create(Node* other, FiniteTimeAction* action) {
  if (!other || !action) {
    ELOG_WARN("action", "Targeted: needs a node and an action");
    return nullptr;
  }
  auto* a = new Targeted();
  a->other = other;
  other->retain();
  a->inner = action;
  action->retain();
  a->initWithDuration(action->getDuration());
  a->autorelease();
  return a;
}

Targeted::~Targeted() {
  if (other) other->release();
  if (inner) inner->release();
}

void Targeted::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  inner->startWithTarget(other);
}

void Targeted::update(float t) {
  // target is the node this action was started on, not other; once it is null, the inner action
  // gets no more updates.
  if (target) inner->update(t);
}

void Targeted::stop() {
  inner->stop();
  IntervalAction::stop();
}

// The copy acts on the same node but has its own inner action.
Targeted* Targeted::clone() const { return create(other, inner->clone()); }
Targeted* Targeted::reverse() const { return create(other, inner->reverse()); }

}  // namespace engine
