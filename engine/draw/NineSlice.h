#pragma once
// A sprite stretched in nine parts: the corners keep their size, the edges stretch along one
// axis, the centre along both. Insets are in points from the image's edges.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class NineSlice : public Node {
 public:
  // The centre part as a rect in points from the image's top left; an empty rect takes
  // a third of the image on each side. Null (logged) when the file cannot be loaded.
  static NineSlice* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
  static NineSlice* createWithTexture(Texture* texture, const Rect& capInsets = Rect::ZERO);

  void setInsets(float left, float top, float right, float bottom);
  void setCapInsets(const Rect& centre);
  float getInsetLeft() const { return left; }
  float getInsetTop() const { return top; }
  float getInsetRight() const { return right; }
  float getInsetBottom() const { return bottom; }
  // The drawn size (the content size). Smaller than the caps shrinks the caps to fit.
  void setPreferredSize(const Size& s) { setContentSize(s); }
  Size getPreferredSize() const { return getContentSize(); }
  Size getOriginalSize() const { return texture ? texture->getContentSize() : Size(); }
  Texture* getTexture() const { return texture.get(); }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  RefPtr<Texture> texture;
  float left = 0, top = 0, right = 0, bottom = 0;
  Quad quads[9];
};

}  // namespace engine
