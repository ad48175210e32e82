/*
 * Supplies the loader that makes a new CircleType5 for each createNode call.
 */
#include "Circle/CircleType5Loader.h"

#include "Circle/CircleType5.h"

CircleType5Loader* CircleType5Loader::loader() {
  auto* l = new CircleType5Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType5Loader::createNode() { return CircleType5::create(); }
