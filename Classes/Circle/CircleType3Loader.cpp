/*
 * Supplies the loader that makes a new CircleType3 for each createNode call.
 */
#include "Circle/CircleType3Loader.h"

#include "Circle/CircleType3.h"

CircleType3Loader* CircleType3Loader::loader() {
  auto* l = new CircleType3Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType3Loader::createNode() { return CircleType3::create(); }
