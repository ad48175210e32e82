#pragma once
// Lets the scene-file reader make a CircleType11 for the class name "CircleType11".
#include "engine/scenefile/NodeLoader.h"

class CircleType11Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType11Loader* loader();
  engine::Node* createNode() override;
};
