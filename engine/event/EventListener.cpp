/*
 * Combines a listener's own flags with its owner's state; without an owner the flags alone decide.
 */
#include "engine/event/EventListener.h"

#include "engine/scene/Node.h"

namespace engine {

bool EventListener::isActive() const {
  if (!enabled || !registered) return false;
  return !owner || (owner->isRunning() && !owner->isPaused());
}

}  // namespace engine
