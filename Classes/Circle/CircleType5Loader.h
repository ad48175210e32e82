#pragma once
// Lets the scene-file reader make a CircleType5 for the class name "CircleType5".
#include "engine/scenefile/NodeLoader.h"

class CircleType5Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType5Loader* loader();
  engine::Node* createNode() override;
};
