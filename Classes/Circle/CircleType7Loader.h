#pragma once
// Lets the scene-file reader make a CircleType7 for the class name "CircleType7".
#include "engine/scenefile/NodeLoader.h"

class CircleType7Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType7Loader* loader();
  engine::Node* createNode() override;
};
