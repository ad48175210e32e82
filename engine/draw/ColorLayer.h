#pragma once
// A layer filled with one colour. Colour and opacity are the node's, so tint and fade act on it.
#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

class ColorLayer : public Layer {
 public:
  // The visible size, or the given size in points. Autoreleased.
  static ColorLayer* create(const Color4B& color);
  static ColorLayer* create(const Color4B& color, float width, float height);
  bool initWithColor(const Color4B& color, float width, float height);

  void setBlendFunc(const BlendFunc& b) { blend = b; }
  const BlendFunc& getBlendFunc() const { return blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
