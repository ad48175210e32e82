#pragma once
// The slot a process-wide service sits in while an engine runtime holds it. The runtime
// (engine/runtime/Runtime.h) makes each service, puts it in its slot, and empties the slot as
// it ends it; a service's instance() reads the slot. Asking with no runtime is a host's
// mistake: it is said, with the service's name, and the process stops.
namespace engine {

[[noreturn]] void serviceMissing(const char* name);

template <class T>
class Service {
 public:
  static T& get(const char* name) {
    if (!slot) serviceMissing(name);
    return *slot;
  }
  // Null when no runtime holds one (teardown paths that may run after it ended).
  static T* find() { return slot; }
  // The runtime, and a service that swaps its own backend (Audio::setInstance).
  static void set(T* service) { slot = service; }

 private:
  static inline T* slot = nullptr;
};

}  // namespace engine
