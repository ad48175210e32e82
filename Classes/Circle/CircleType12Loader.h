#pragma once
// Lets the scene-file reader make a CircleType12 for the class name "CircleType12".
#include "engine/scenefile/NodeLoader.h"

class CircleType12Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType12Loader* loader();
  engine::Node* createNode() override;
};
