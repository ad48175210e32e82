#pragma once
// The anchors of the visible area every scene places its nodes on: its centre, its edges and
// its size, in design points.
#include "engine/base/Math.h"

class VisibleArea {
 public:
  static engine::Vec2 center();
  static float leftX();
  static float rightX();
  static float bottomY();
  static float topY();
  static engine::Size size();
};
