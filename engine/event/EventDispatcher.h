#pragma once
// Delivers touches and custom events to listeners.
//
// Order: listeners with a fixed priority below 0 (lowest first), then node listeners from the
// top of the drawing down (what is drawn last is asked first), then fixed priorities 0 and up
// (lowest first); ties in registration order. A listener is asked only while it is enabled and
// its node runs and is not paused. Adding or removing listeners during a dispatch is safe: added
// ones join from the next event, removed ones are not called again. Custom events use the same
// bands, with node listeners in registration order.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/event/CustomListener.h"
#include "engine/event/MultiTouchListener.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchListener.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  static EventDispatcher& instance();

  // Retains the listener. Registering a registered listener again is ignored.
  void addListener(EventListener* listener, Node* owner);
  void addListener(EventListener* listener, int fixedPriority);
  void removeListener(EventListener* listener);
  void removeListenersFor(Node* owner);
  void removeAllListeners();
  bool hasListenersFor(const Node* owner) const;

  // Synchronous: every listener of that name is called before this returns.
  void dispatchCustom(const std::string& name, void* data = nullptr);

  // One touch event; root is the running scene (for scene-graph order).
  void dispatchTouch(TouchPhase phase, int id, const Vec2& at, Node* root);
  // Cancels every touch in progress (claimed ones get onCancelled).
  void cancelAllTouches(Node* root);
  size_t activeTouchCount() const { return touches.size(); }

 private:
  friend class Runtime;
  EventDispatcher();
  void registerListener(EventListener* l);
  void ordered(Node* root, EventListener::Kind kind, std::vector<EventListener*>& out);
  void sweep();

  struct OpenTouch {
    int id;
    Touch touch;
    // A one-by-one listener swallowed it when it began: all-at-once listeners never see it,
    // even once that listener is gone.
    bool swallowed;
  };
  OpenTouch* findTouch(int id);
  // What one dispatch works on, one set for each depth (a handler may dispatch again). The
  // lists are kept, so that dispatching costs no heap once they have grown.
  struct Scratch {
    std::vector<EventListener*> list;
    std::vector<Touch*> set;
  };
  Scratch& scratchAt(int depth);

  std::vector<EventListener*> listeners;  // retained
  std::vector<OpenTouch> touches;         // by id
  std::vector<std::unique_ptr<Scratch>> scratch;
  // ordered()'s own lists.
  std::vector<EventListener*> before, graph, after;
  std::vector<std::pair<const Node*, int>> ranks;  // owners by address, with their drawing rank
  int dispatching = 0;
  bool needsSweep = false;
  unsigned long long nextOrder = 1;
};

}  // namespace engine
