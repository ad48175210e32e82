#pragma once
// Lets the scene-file reader make a CircleType1 for the class name "CircleType1".
#include "engine/scenefile/NodeLoader.h"

class CircleType1Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType1Loader* loader();
  engine::Node* createNode() override;
};
