#pragma once
// What every listener shares: its owner node or fixed priority, and its enabled switch.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  enum class Kind { Touch, MultiTouch, Custom };
  explicit EventListener(Kind k) : kind(k) {}
  Kind getKind() const { return kind; }
  // A disabled listener is skipped.
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  // The node it belongs to (scene-graph priority), or null (fixed priority).
  Node* getOwner() const { return owner; }
  int getFixedPriority() const { return fixedPriority; }
  bool isRegistered() const { return registered; }
  // Listens now: enabled, registered, and its owner (if any) runs and is not paused.
  bool isActive() const;

 private:
  friend class EventDispatcher;
  Kind kind;
  bool enabled = true;
  bool registered = false;
  Node* owner = nullptr;
  int fixedPriority = 0;
  unsigned long long order = 0;  // registration order, for ties
};

}  // namespace engine
