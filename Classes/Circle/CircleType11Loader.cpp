/*
 * Supplies the loader through which the scene reader gets a new CircleType11 per createNode call.
 */
#include "Circle/CircleType11Loader.h"

#include "Circle/CircleType11.h"

CircleType11Loader* CircleType11Loader::loader() {
  auto* l = new CircleType11Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType11Loader::createNode() { return CircleType11::create(); }
