/*
 * Turns a step of any length into a single update(1).
 */
#include "engine/action/InstantAction.h"

namespace engine {

void InstantAction::startWithTarget(Node* t) {
  FiniteTimeAction::startWithTarget(t);
  done = false;
}

void InstantAction::step(float dt) {
  (void)dt;
  // Set before update, so isDone already holds while update runs.
  done = true;
  update(1);
}

}  // namespace engine
