/*
 * Supplies the loader through which the scene reader gets a new CircleType10 per createNode call.
 */
#include "Circle/CircleType10Loader.h"

#include "Circle/CircleType10.h"

CircleType10Loader* CircleType10Loader::loader() {
  auto* l = new CircleType10Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType10Loader::createNode() { return CircleType10::create(); }
