/*
 * Supplies the loader that makes a new CircleType6 for each createNode call.
 */
#include "Circle/CircleType6Loader.h"

#include "Circle/CircleType6.h"

CircleType6Loader* CircleType6Loader::loader() {
  auto* l = new CircleType6Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType6Loader::createNode() { return CircleType6::create(); }
