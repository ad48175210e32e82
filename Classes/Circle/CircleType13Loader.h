#pragma once
// Lets the scene-file reader make a CircleType13 for the class name "CircleType13".
#include "engine/scenefile/NodeLoader.h"

class CircleType13Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType13Loader* loader();
  engine::Node* createNode() override;
};
