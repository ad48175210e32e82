#include "engine/scene/TouchNode.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"

namespace engine {

TouchNode::TouchNode() = default;
TouchNode::~TouchNode() = default;

void TouchNode::onEnter() {
  Node::onEnter();
  if (listener) return;
  listener = TouchListener::create();
  listener->setSwallow(true);
  listener->onBegan = [this](Touch* t) { return touchBegan(t); };
  listener->onMoved = [this](Touch* t) { touchMoved(t); };
  listener->onEnded = [this](Touch* t) { touchEnded(t); };
  listener->onCancelled = [this](Touch* t) { touchCancelled(t); };
  EventDispatcher::instance().addListener(listener.get(), this);
}

void TouchNode::onExit() {
  if (listener) {
    EventDispatcher::instance().removeListener(listener.get());
    listener = nullptr;
  }
  Node::onExit();
}

bool TouchNode::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace engine
