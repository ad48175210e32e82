#pragma once
// An event sent by name, with optional user data, to every custom listener of that name.
#include <string>

namespace engine {

class CustomEvent {
 public:
  CustomEvent(const std::string& eventName, void* userData) : name(eventName), data(userData) {}
  const std::string& getName() const { return name; }
  void* getUserData() const { return data; }
  // Later listeners are not called once stopped.
  void stopPropagation() { stopped = true; }
  bool isStopped() const { return stopped; }

 private:
  std::string name;
  void* data;
  bool stopped = false;
};

}  // namespace engine
