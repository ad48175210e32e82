/*
 * Turns a layer's touch settings into one listener on the event dispatcher, whose callbacks
 * forward to the layer's virtual touch methods. Switching touches on or off, or changing the mode
 * while they are on, replaces that listener; the swallow flag is written into the live one
 * instead. Cleanup and destruction both let the listener go.
 */
#include "engine/scene/Layer.h"

#include "engine/event/EventDispatcher.h"
#include "engine/stage/Stage.h"

namespace engine {

Layer* Layer::create() {
  Layer* l = new Layer();
  if (!l->init()) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

Layer::~Layer() {
  if (listener) {
    EventDispatcher::instance().removeListener(listener);
    listener->release();
  }
}

bool Layer::init() {
  setIgnoreAnchorForPosition(true);
  setAnchor(Vec2(0.5f, 0.5f));
  setContentSize(Stage::instance().getVisibleSize());
  return true;
}

void Layer::setTouchEnabled(bool on) {
  if (on == touchEnabled) return;
  touchEnabled = on;
  rebuildListener();
}

void Layer::setTouchMode(TouchMode m) {
  if (m == touchMode) return;
  touchMode = m;
  if (touchEnabled) rebuildListener();
}

void Layer::setSwallowTouches(bool on) {
  // With an all-at-once listener the flag is only stored, and applies once a one-by-one listener
  // is built.
  swallowTouches = on;
  if (listener && listener->getKind() == EventListener::Kind::Touch)
    static_cast<TouchListener*>(listener)->setSwallow(on);
}

void Layer::cleanup() {
  Node::cleanup();  // drops the listener from the dispatcher
  if (listener) {
    listener->release();
    listener = nullptr;
  }
  // Cleared directly, as the listener is already gone; a later setTouchEnabled(true) then counts
  // as a change and builds a new one.
  touchEnabled = false;
}

void Layer::rebuildListener() {
  auto& dispatcher = EventDispatcher::instance();
  if (listener) {
    dispatcher.removeListener(listener);
    listener->release();
    listener = nullptr;
  }
  if (!touchEnabled) return;
  if (touchMode == TouchMode::OneByOne) {
    auto* l = TouchListener::create();
    l->setSwallow(swallowTouches);
    // The callbacks hold a bare this, so the listener must leave the dispatcher before the layer
    // is destroyed.
    l->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    l->onMoved = [this](Touch* t) { onTouchMoved(t); };
    l->onEnded = [this](Touch* t) { onTouchEnded(t); };
    l->onCancelled = [this](Touch* t) { onTouchCancelled(t); };
    listener = l;
  } else {
    auto* l = MultiTouchListener::create();
    l->onBegan = [this](const std::vector<Touch*>& ts) { onTouchesBegan(ts); };
    l->onMoved = [this](const std::vector<Touch*>& ts) { onTouchesMoved(ts); };
    l->onEnded = [this](const std::vector<Touch*>& ts) { onTouchesEnded(ts); };
    l->onCancelled = [this](const std::vector<Touch*>& ts) { onTouchesCancelled(ts); };
    listener = l;
  }
  listener->retain();
  dispatcher.addListener(listener, this);
}

}  // namespace engine
