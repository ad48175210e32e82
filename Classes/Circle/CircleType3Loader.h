#pragma once
// Lets the scene-file reader make a CircleType3 for the class name "CircleType3".
#include "engine/scenefile/NodeLoader.h"

class CircleType3Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType3Loader* loader();
  engine::Node* createNode() override;
};
