#pragma once
// Lets the scene-file reader make a CircleType9 for the class name "CircleType9".
#include "engine/scenefile/NodeLoader.h"

class CircleType9Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType9Loader* loader();
  engine::Node* createNode() override;
};
