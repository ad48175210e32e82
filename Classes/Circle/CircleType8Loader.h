#pragma once
// Lets the scene-file reader make a CircleType8 for the class name "CircleType8".
#include "engine/scenefile/NodeLoader.h"

class CircleType8Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType8Loader* loader();
  engine::Node* createNode() override;
};
