/*
 * Gives the scene-file reader a fresh CircleType8, or null when its init fails.
 */
#include "Circle/CircleType8Loader.h"

#include "Circle/CircleType8.h"

CircleType8Loader* CircleType8Loader::loader() {
  auto* l = new CircleType8Loader();
  l->autorelease();
  return l;
}

engine::Node* CircleType8Loader::createNode() { return CircleType8::create(); }
