#pragma once
// Shapes drawn as triangles in node space: segments with a width, dots, polygons.
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
 public:
  static DrawNode* create();

  // A segment of the given radius (half its width) with round ends.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void drawDot(const Vec2& center, float radius, const Color4F& color);
  // A convex or concave-free polygon (a fan from the first vertex), with an optional border.
  void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth = 0,
                   const Color4F& border = Color4F(0, 0, 0, 0));
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
  void clear();
  bool isEmpty() const { return vertices.empty(); }

  void setBlendFunc(const BlendFunc& b) { blend = b; }
  const BlendFunc& getBlendFunc() const { return blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
  struct Shape {
    Vec2 p;
    Color4F c;
  };
  std::vector<Shape> vertices;  // three per triangle, node space
  std::vector<Vertex> world;
  std::vector<uint16_t> indices;
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
