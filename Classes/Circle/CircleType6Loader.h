#pragma once
// Lets the scene-file reader make a CircleType6 for the class name "CircleType6".
#include "engine/scenefile/NodeLoader.h"

class CircleType6Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType6Loader* loader();
  engine::Node* createNode() override;
};
