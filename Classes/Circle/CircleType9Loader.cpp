/*
 * Gives the scene-file reader a fresh CircleType9, or null when its init fails.
 */
#include "Circle/CircleType9Loader.h"

#include "Circle/CircleType9.h"

CircleType9Loader* CircleType9Loader::loader() {
  auto* l = new CircleType9Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType9Loader::createNode() { return CircleType9::create(); }
