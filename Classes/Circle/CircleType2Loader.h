#pragma once
// Lets the scene-file reader make a CircleType2 for the class name "CircleType2".
#include "engine/scenefile/NodeLoader.h"

class CircleType2Loader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleType2Loader* loader();
  engine::Node* createNode() override;
};
