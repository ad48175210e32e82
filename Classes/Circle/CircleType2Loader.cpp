/*
 * Supplies the loader that makes a new CircleType2 for each createNode call.
 */
#include "Circle/CircleType2Loader.h"

#include "Circle/CircleType2.h"

CircleType2Loader* CircleType2Loader::loader() {
  auto* l = new CircleType2Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType2Loader::createNode() { return CircleType2::create(); }
