#pragma once
// The Hover scenes' full-screen background in one of three colours, drawn anew for each scene.
#include "engine/draw/ColorLayer.h"

class HoverBackdrop {
 public:
  // Autoreleased. Draws one number from the C library's generator.
  static engine::ColorLayer* create();
  // The colour for a draw r in [0, 1).
  static engine::Color4B colorFor(double r);
};
