#pragma once
// Shows part of a sprite: a radial sweep clockwise from twelve o'clock (counter-clockwise when
// reversed) around the midpoint, or a bar growing from the midpoint along the change rate.
#include <vector>

#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };

  // Retains the sprite; the timer's content size is the sprite's.
  static ProgressTimer* create(Sprite* sprite);
  ~ProgressTimer() override;

  void setType(Type t) { type = t; }
  Type getType() const { return type; }
  // Clamped to 0..100.
  void setPercentage(float p);
  float getPercentage() const { return percentage; }
  void setReverseDirection(bool r) { reverse = r; }
  bool isReverseDirection() const { return reverse; }
  // A fraction of the content size: the centre of the sweep, or where the bar starts.
  void setMidpoint(const Vec2& m) { midpoint = m; }
  const Vec2& getMidpoint() const { return midpoint; }
  // Bar only: 1 on an axis grows along it, 0 keeps it whole. (1, 0) is a horizontal bar.
  void setBarChangeRate(const Vec2& r) { barChangeRate = r; }
  const Vec2& getBarChangeRate() const { return barChangeRate; }
  Sprite* getSprite() const { return sprite; }
  void setSprite(Sprite* s);

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  // A point in content space with its texture coordinate and colour from the sprite.
  Vertex vertexAt(const Vec2& p, const AffineTransform& m, const Color4B& c) const;
  Sprite* sprite = nullptr;
  Type type = Type::Radial;
  float percentage = 0;
  bool reverse = false;
  Vec2 midpoint{0.5f, 0.5f};
  Vec2 barChangeRate{1, 0};
  std::vector<Vertex> verts;
  std::vector<uint16_t> indices;
};

}  // namespace engine
