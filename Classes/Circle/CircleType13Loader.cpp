/*
 * Supplies the loader through which the scene reader gets a new CircleType13 per createNode call.
 */
#include "Circle/CircleType13Loader.h"

#include "Circle/CircleType13.h"

CircleType13Loader* CircleType13Loader::loader() {
  auto* l = new CircleType13Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType13Loader::createNode() { return CircleType13::create(); }
