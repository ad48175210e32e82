/*
 * Builds a listener from a name and a handler; a caller keeping it must retain it.
 */
#include "engine/event/CustomListener.h"

namespace engine {

CustomListener* CustomListener::create(const std::string& name,
                                       std::function<void(CustomEvent&)> fn) {
  auto* l = new CustomListener();
  l->eventName = name;
  l->onEvent = std::move(fn);
  l->autorelease();
  return l;
}

}  // namespace engine
