/*
 * Supplies the loader that makes a new CircleType1 for each createNode call.
 */
#include "Circle/CircleType1Loader.h"

#include "Circle/CircleType1.h"

CircleType1Loader* CircleType1Loader::loader() {
  auto* l = new CircleType1Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType1Loader::createNode() { return CircleType1::create(); }
