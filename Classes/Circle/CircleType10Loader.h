#pragma once
// Lets the scene-file reader make a CircleType10 for the class name "CircleType10".
#include "engine/scenefile/NodeLoader.h"

class CircleType10Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType10Loader* loader();
  engine::Node* createNode() override;
};
