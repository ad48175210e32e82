/*
 * Supplies the loader through which the scene reader gets a new CircleType12 per createNode call.
 */
#include "Circle/CircleType12Loader.h"

#include "Circle/CircleType12.h"

CircleType12Loader* CircleType12Loader::loader() {
  auto* l = new CircleType12Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType12Loader::createNode() { return CircleType12::create(); }
