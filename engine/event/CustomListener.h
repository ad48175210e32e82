/*
 * Couples an event name with the handler the dispatcher calls when a dispatched name equals it.
 */
#pragma once
// Listens to custom events of one name.
#include <functional>
#include <string>

#include "engine/event/CustomEvent.h"
#include "engine/event/EventListener.h"

namespace engine {

class CustomListener : public EventListener {
 public:
  // Autoreleased.
  static CustomListener* create(const std::string& name, std::function<void(CustomEvent&)> fn);
  // The dispatcher picks listeners by this kind and then casts them unchecked, so it must match
  // the class.
  CustomListener() : EventListener(Kind::Custom) {}
  const std::string& getEventName() const { return eventName; }
  std::function<void(CustomEvent&)> onEvent;

 private:
  std::string eventName;
};

}  // namespace engine
