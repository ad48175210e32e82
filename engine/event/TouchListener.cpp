/*
 * Creates autoreleased listeners and tells, by a linear scan of the claimed ids, whether a touch
 * is held.
 */
#include "engine/event/TouchListener.h"

#include <algorithm>

namespace engine {

TouchListener* TouchListener::create() {
  auto* l = new TouchListener();
  l->autorelease();
  return l;
}

bool TouchListener::claims(int touchId) const {
  return std::find(claimed.begin(), claimed.end(), touchId) != claimed.end();
}

}  // namespace engine
