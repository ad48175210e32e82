/*
 * Gives the scene-file reader a fresh CircleType7, or null when its init fails.
 */
#include "Circle/CircleType7Loader.h"

#include "Circle/CircleType7.h"

CircleType7Loader* CircleType7Loader::loader() {
  auto* l = new CircleType7Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType7Loader::createNode() { return CircleType7::create(); }
