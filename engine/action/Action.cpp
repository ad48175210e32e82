/*
 * Binds an action to a node without retaining it, and unbinds it.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* t) {
  target = t;
  originalTarget = t;
}

void Action::stop() { target = nullptr; }

}  // namespace engine
