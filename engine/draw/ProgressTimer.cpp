/*
 * Draws the part of a sprite that matches a percentage, either as a bar or as a pie. The sprite is
 * retained by the timer and supplies size, texture corners, colour, program and blend. Each draw
 * rebuilds the vertices in the node's own space, and vertexAt turns every point into world
 * position and texture coordinates, so the picture is cut and not squeezed.
 */
#include "engine/draw/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* t = new ProgressTimer();
  t->autorelease();
  t->setAnchor(Vec2::ANCHOR_MIDDLE);
  t->setSprite(sprite);
  return t;
}

ProgressTimer::~ProgressTimer() {
  if (sprite) sprite->release();
}

void ProgressTimer::setSprite(Sprite* s) {
  // Retains the new sprite before releasing the old one, so setting the same sprite again cannot
  // destroy it in between.
  if (s) s->retain();
  if (sprite) sprite->release();
  sprite = s;
  if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float p) { percentage = clampf(p, 0, 100); }

// Texture coordinates are blended between the corners of the sprite's quad by the point's share of
// the content size. Needs a sprite, which draw checks first.
Vertex ProgressTimer::vertexAt(const Vec2& p, const AffineTransform& m, const Color4B& c) const {
  // The sprite's own quad gives the texture corners (its rect, flips included).
  Quad q = sprite->makeQuad(AffineTransform::IDENTITY);
  const Size& s = getContentSize();
  float fx = s.width > 0 ? p.x / s.width : 0, fy = s.height > 0 ? p.y / s.height : 0;
  Vertex v;
  Vec2 w = m.apply(p);
  v.x = w.x;
  v.y = w.y;
  v.color = c;
  v.u = q.bl.u + (q.br.u - q.bl.u) * fx;
  v.v = q.bl.v + (q.tl.v - q.bl.v) * fy;
  return v;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& m) {
  if (!sprite || !sprite->getTexture() || percentage <= 0) return;
  float w = getContentSize().width, h = getContentSize().height;
  if (w <= 0 || h <= 0) return;
  Color4B sc = sprite->premultipliedColor();
  unsigned o = getDisplayedOpacity();
  // The sprite's colour is already premultiplied, so the timer's opacity scales all four channels
  // alike.
  Color4B c((uint8_t)(sc.r * o / 255), (uint8_t)(sc.g * o / 255), (uint8_t)(sc.b * o / 255),
            (uint8_t)(sc.a * o / 255));
  verts.clear();
  indices.clear();
  float t = percentage / 100.0f;
  if (type == Type::Bar) {
    // Per axis, the shown fraction grows from the midpoint where the rate is 1.
    float fx = 1 - barChangeRate.x + barChangeRate.x * t;
    float fy = 1 - barChangeRate.y + barChangeRate.y * t;
    // What is hidden is split around the midpoint. Width 100, midpoint 0.5, rate 1 and 25 percent
    // show 37.5 to 62.5; a rate of 0 shows the whole axis.
    float x0 = midpoint.x * (1 - fx) * w, x1 = x0 + fx * w;
    float y0 = midpoint.y * (1 - fy) * h, y1 = y0 + fy * h;
    verts.push_back(vertexAt({x0, y0}, m, c));
    verts.push_back(vertexAt({x1, y0}, m, c));
    verts.push_back(vertexAt({x0, y1}, m, c));
    verts.push_back(vertexAt({x1, y1}, m, c));
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    indices.assign(idx, idx + 6);
  } else {
    Vec2 center(clampf(midpoint.x, 0, 1) * w, clampf(midpoint.y, 0, 1) * h);
    float sign = reverse ? -1.0f : 1.0f;
    // Clockwise from twelve o'clock (counter-clockwise when reversed).
    auto dirAt = [&](float a) { return Vec2(sign * std::sin(a), std::cos(a)); };
    // The inverse of dirAt, as an angle from 0 up to a full turn.
    auto angleOf = [&](const Vec2& p) {
      Vec2 d = p - center;
      float a = std::atan2(sign * d.x, d.y);
      return a < 0 ? a + 2 * kPi : a;
    };
    // Follows the ray from the centre to the nearest side it meets. Directions almost parallel to
    // a side skip it, avoiding a division by about zero.
    auto edgeAt = [&](float a) {
      Vec2 d = dirAt(a);
      float best = 1e30f;
      if (d.x > 1e-6f) best = std::min(best, (w - center.x) / d.x);
      if (d.x < -1e-6f) best = std::min(best, -center.x / d.x);
      if (d.y > 1e-6f) best = std::min(best, (h - center.y) / d.y);
      if (d.y < -1e-6f) best = std::min(best, -center.y / d.y);
      if (best > 1e29f) best = 0;
      return center + d * best;
    };
    float end = t * 2 * kPi;
    // The start, the corners passed and the end: on the stack, as it is made every frame.
    std::pair<float, Vec2> rim[6];
    size_t n = 0;
    rim[n++] = {0, edgeAt(0)};
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const Vec2& k : corners) {
      float a = angleOf(k);
      // Only corners strictly inside the sweep are added. With all four, the start and the end,
      // the six places of rim are just enough.
      if (a > 0 && a < end) rim[n++] = {a, k};
    }
    rim[n++] = {end, edgeAt(end)};
    // In order of angle; a few points, sorted in place (g++ 12 misreads std::sort's bounds on
    // this array under -Warray-bounds).
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && rim[j].first < rim[j - 1].first; --j)
        std::swap(rim[j], rim[j - 1]);
    verts.push_back(vertexAt(center, m, c));
    for (size_t i = 0; i < n; ++i) verts.push_back(vertexAt(rim[i].second, m, c));
    // A fan around vertex 0, the centre. A quarter of a square with a middle centre has three rim
    // points, so four vertices and two triangles.
    for (size_t i = 1; i + 1 < verts.size(); ++i) {
      indices.push_back(0);
      indices.push_back((uint16_t)i);
      indices.push_back((uint16_t)(i + 1));
    }
  }
  renderer->drawTriangles(verts.data(), verts.size(), indices.data(), indices.size(),
                          sprite->getTexture(), sprite->getProgram(), sprite->getBlendFunc());
}

}  // namespace engine
