#pragma once
// A textured quad. The content size is the texture rectangle in points; colour and opacity
// tint it; a negative scale mirrors it.
#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  // Autoreleased; null (logged) when the file cannot be loaded.
  static Sprite* create(const std::string& file);
  // No texture yet: draws nothing until one is set.
  static Sprite* create();
  // rect in points, origin at the image's top left; the whole texture when rect is empty.
  static Sprite* createWithTexture(Texture* texture, const Rect& rect = Rect::ZERO);
  // Sprites (and their subclasses) are anchored at their middle.
  Sprite() { Node::setAnchor(Vec2::ANCHOR_MIDDLE); }

  // Loads a file through the texture cache; false (logged) when it cannot. Keeps the old
  // texture then.
  bool setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture.get(); }
  // The part of the texture shown, in points from the image's top left; resizes the node.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect; }
  void setFlippedX(bool f) {
    flippedX = f;
    uvDirty = true;
  }
  void setFlippedY(bool f) {
    flippedY = f;
    uvDirty = true;
  }
  bool isFlippedX() const { return flippedX; }
  bool isFlippedY() const { return flippedY; }

  // Null restores the standard program.
  void setProgram(Program* p) { program = p; }
  Program* getProgram() const { return program.get(); }
  void setBlendFunc(const BlendFunc& b) { blend = b; }
  const BlendFunc& getBlendFunc() const { return blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

  // The quad in world space with the current colour (for nodes drawing sprites themselves).
  Quad makeQuad(const AffineTransform& nodeToWorld) const;
  // Premultiplied displayed colour.
  Color4B premultipliedColor() const {
    const unsigned a = getDisplayedOpacity();
    const Color3B& rgb = getDisplayedColor();
    return {(uint8_t)(rgb.r * a / 255), (uint8_t)(rgb.g * a / 255), (uint8_t)(rgb.b * a / 255),
            (uint8_t)a};
  }

 protected:
  RefPtr<Texture> texture;
  Rect rect;
  bool flippedX = false, flippedY = false;
  RefPtr<Program> program;
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;

 private:
  void updateTexCoords() const;
  void writeQuad(Quad& q, const AffineTransform& nodeToWorld) const;
  // The corners' texture coordinates (flips applied), kept until texture, rect or flip change.
  mutable float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  mutable bool uvDirty = true;
  // For a trimmed picture, the corners of the part that holds pixels, in the sprite's space
  // (empty when its rectangle holds none); the whole content otherwise.
  mutable bool part = false;
  mutable float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

}  // namespace engine
