#pragma once
// Lets the scene-file reader make a CircleType4 for the class name "CircleType4".
#include "engine/scenefile/NodeLoader.h"

class CircleType4Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType4Loader* loader();
  engine::Node* createNode() override;
};
