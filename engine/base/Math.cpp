/*
 * Reads points from text and does the longer rectangle and transform work. Rectangles are handled
 * through their minimum and maximum edges and turned back into origin and size at the end. The
 * transform builders each make a small step and concat it in front of the existing transform, so
 * the step acts in local space.
 */
#include "engine/base/Math.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

bool parsePoint(const std::string& text, Vec2& out) {
  float x = 0, y = 0;
  char close = 0;
  int used = 0;
  // %n is not part of sscanf's result, so three conversions mean x, y and the closing character;
  // used then tells where the tail begins.
  if (std::sscanf(text.c_str(), " { %f , %f %c%n", &x, &y, &close, &used) != 3 || close != '}')
    return false;
  // The text may hold a NUL that sscanf stopped at: it is not white space.
  if (text.find_first_not_of(" \t\r\n", static_cast<size_t>(used)) != std::string::npos)
    return false;
  // %f also accepts "nan" and "inf".
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  out = Vec2(x, y);
  return true;
}

// An empty rect still counts as a place: {10, 10, 5, 5} joined with ZERO gives {0, 0, 15, 15}.
Rect Rect::unionWithRect(const Rect& r) const {
  float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
  float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersection(const Rect& r) const {
  float x0 = std::max(getMinX(), r.getMinX()), y0 = std::max(getMinY(), r.getMinY());
  float x1 = std::min(getMaxX(), r.getMaxX()), y1 = std::min(getMaxY(), r.getMaxY());
  if (x1 <= x0 || y1 <= y0) return Rect::ZERO;
  return {x0, y0, x1 - x0, y1 - y0};
}

// All four corners are needed, since a turn or a flip can make any of them the extreme one.
Rect AffineTransform::applyToRect(const Rect& r) const {
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane has no inverse; callers get the identity and no error.
  if (det == 0) return IDENTITY;
  float id = 1.0f / det;
  return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

AffineTransform AffineTransform::translated(float x, float y) const {
  // With a scale of 2 already in place, translated(5, 0) moves the result by 10.
  AffineTransform t{1, 0, 0, 1, x, y};
  return t.concat(*this);
}

AffineTransform AffineTransform::rotatedClockwise(float degrees) const {
  float r = degToRad(degrees);
  float cs = std::cos(r), sn = std::sin(r);
  // With y up, 90 degrees takes (1, 0) to (0, -1).
  AffineTransform t{cs, -sn, sn, cs, 0, 0};
  return t.concat(*this);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
  AffineTransform t{sx, 0, 0, sy, 0, 0};
  return t.concat(*this);
}

}  // namespace engine
