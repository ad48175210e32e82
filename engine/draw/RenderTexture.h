#pragma once
// An off-screen canvas: begin (optionally clearing), visit nodes into it, end. It shows what was
// drawn through its sprite (a child covering its content), can read its pixels back and save
// them as PNG or JPEG.
#include <string>
#include <vector>

#include "engine/draw/Sprite.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture : public Node {
 public:
  // w x h points at the texture cache's content scale. Null (logged) on failure.
  static RenderTexture* create(float w, float h);

  void begin();
  void beginWithClear(const Color4F& color);
  void end();
  // Clears at once (outside begin/end too).
  void clear(const Color4F& color);
  // Draws a node (in the scene or not) into the canvas as it would be drawn in the world:
  // world points map to canvas points. Call between begin and end.
  void drawNode(Node* node);

  // Pixels in canvas pixels from the bottom left, RGBA8 rows bottom-up.
  std::vector<uint8_t> readPixels(int x, int y, int w, int h);
  Color4B readPixel(int x, int y);
  // PNG or JPEG by the extension; colours are written without premultiplication.
  bool saveToFile(const std::string& path);

  Sprite* getSprite() const { return sprite; }
  Texture* getTexture() const { return target ? target->getTexture() : nullptr; }
  int getPixelsWide() const { return target ? target->getPixelsWide() : 0; }
  int getPixelsHigh() const { return target ? target->getPixelsHigh() : 0; }

 private:
  RefPtr<RenderTarget> target;
  Sprite* sprite = nullptr;
  bool drawing = false;
};

}  // namespace engine
