#include "engine/scene/TouchNode.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"

namespace engine {

// The listener is made with the node and kept through its exits: a control made ahead (an end
// panel's buttons) enters the stage without taking from the heap.
TouchNode::TouchNode() : listener(TouchListener::create()) {
  listener->setSwallow(true);
  listener->onBegan = [this](Touch* t) { return touchBegan(t); };
  listener->onMoved = [this](Touch* t) { touchMoved(t); };
  listener->onEnded = [this](Touch* t) { touchEnded(t); };
  listener->onCancelled = [this](Touch* t) { touchCancelled(t); };
}
TouchNode::~TouchNode() = default;

void TouchNode::onEnter() {
  Node::onEnter();
  EventDispatcher::instance().addListener(listener.get(), this);
}

void TouchNode::onExit() {
  EventDispatcher::instance().removeListener(listener.get());
  Node::onExit();
}

bool TouchNode::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace engine
