/*
 * Supplies the loader that makes a new CircleType4 for each createNode call.
 */
#include "Circle/CircleType4Loader.h"

#include "Circle/CircleType4.h"

CircleType4Loader* CircleType4Loader::loader() {
  auto* l = new CircleType4Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType4Loader::createNode() { return CircleType4::create(); }
