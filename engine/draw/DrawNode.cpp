/*
 * Collects coloured triangles in node space and hands them to the renderer when drawn. Rectangles
 * go through the polygon code, polygon borders through segments, and segment ends through dots.
 * Shapes pile up until cleared and are submitted in the order they were added. Each draw
 * transforms the stored points afresh, leaving them unchanged.
 */
#include "engine/draw/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

DrawNode* DrawNode::create() {
  auto* d = new DrawNode();
  d->autorelease();
  return d;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
  vertices.push_back({a, color});
  vertices.push_back({b, color});
  vertices.push_back({c, color});
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
  addTriangle(a, b, c, color);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
  if (radius <= 0) return;
  // The number of sides follows the radius within 12 to 64: radius 3 gives 12, 10 gives 20 and 40
  // gives 64.
  const int n = std::max(12, std::min(64, (int)(radius * 2)));
  Vec2 prev = center + Vec2(radius, 0);
  for (int i = 1; i <= n; ++i) {
    float a = 2 * kPi * i / n;
    Vec2 p = center + Vec2(std::cos(a) * radius, std::sin(a) * radius);
    addTriangle(center, prev, p, color);
    prev = p;
  }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  if (radius <= 0) return;
  Vec2 d = to - from;
  // Equal ends give no direction to normalize, so the offset is zero, both triangles collapse and
  // only the dots show.
  Vec2 n = d.length() > 0 ? Vec2(-d.y, d.x).normalized() * radius : Vec2(0, 0);
  Vec2 a = from + n, b = from - n, c = to + n, e = to - n;
  addTriangle(a, b, c, color);
  addTriangle(c, b, e, color);
  drawDot(from, radius, color);
  drawDot(to, radius, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& pts, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
  if (pts.size() < 3) return;
  if (fill.a > 0)
    for (size_t i = 1; i + 1 < pts.size(); ++i) addTriangle(pts[0], pts[i], pts[i + 1], fill);
  if (borderWidth > 0 && border.a > 0)
    for (size_t i = 0; i < pts.size(); ++i)
      drawSegment(pts[i], pts[(i + 1) % pts.size()], borderWidth, border);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
  drawPolygon({o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, color);
}

void DrawNode::clear() { vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& m) {
  if (vertices.empty()) return;
  float op = getDisplayedOpacity() / 255.0f;
  world.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Shape& s = vertices[i];
    Vec2 p = m.apply(s.p);
    // Opacity scales alpha, then alpha scales the colour, as the premultiplied default blend
    // expects: red 1 at alpha 0.5 and full opacity is stored as 128.
    float a = s.c.a * op;
    world[i].x = p.x;
    world[i].y = p.y;
    world[i].color = Color4B((uint8_t)(s.c.r * a * 255 + 0.5f), (uint8_t)(s.c.g * a * 255 + 0.5f),
                             (uint8_t)(s.c.b * a * 255 + 0.5f), (uint8_t)(a * 255 + 0.5f));
  }
  // Submitted in chunks the 16-bit indices can address.
  const size_t chunk = 65532 / 3 * 3;
  for (size_t start = 0; start < world.size(); start += chunk) {
    size_t n = std::min(chunk, world.size() - start);
    indices.resize(n);
    // Indices restart at 0 because the vertex pointer advances with each chunk. The chunk size is
    // a multiple of 3, so no triangle is split.
    for (size_t i = 0; i < n; ++i) indices[i] = (uint16_t)i;
    renderer->drawTriangles(world.data() + start, n, indices.data(), n, nullptr, nullptr, blend);
  }
}

}  // namespace engine
