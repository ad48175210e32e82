#pragma once
// The text of one ring pattern in "ps.plist": points "{x,y}" in a 320 x 320 box measured from
// its top-left corner, separated by ';' ("{60,160};{160,60};{260,160}"). Spaces and line
// breaks around the points are allowed.
#include <string>
#include <vector>

#include "engine/base/Math.h"

class DodgeRingsPatternText {
 public:
  // The points in order. A piece that is not a point is logged with the pattern text and
  // skipped; empty pieces (";;", a trailing ';') are skipped quietly.
  static std::vector<engine::Vec2> points(const std::string& text);
  // Where a ring of the box point stands in its 640 x 640 pattern node: the box doubled and
  // its y axis turned upward.
  static engine::Vec2 nodePosition(const engine::Vec2& boxPoint);
};
