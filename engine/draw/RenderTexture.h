#pragma once
// An off-screen canvas: begin (optionally clearing), visit nodes into it, end. It shows what was
// drawn through its sprite (a child covering its content), can read its pixels back and save
// them as PNG or JPEG.
//
// A canvas made for the stage (createForStage) holds pixels only while it is in use: it makes
// them when it enters the stage or is first drawn into or read, and lets them go when it leaves
// (RenderTarget::letGo), so that a canvas of its size entering in the same frame (the next
// scene's) takes them rather than new memory. What it drew is lost then: made again, it starts
// transparent.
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
  static RenderTexture* createForStage(float w, float h);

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

  // Makes its pixels (transparent) if it has none; false when it cannot.
  bool makeCanvas();
  bool hasCanvas() const { return target.get() != nullptr; }
  // Linear (default) or nearest filtering, for the pixels it holds and those it makes later.
  void setAntiAlias(bool on);

  Sprite* getSprite() const { return sprite; }
  // Null while a canvas made for the stage holds no pixels.
  Texture* getTexture() const { return target ? target->getTexture() : nullptr; }
  int getPixelsWide() const { return pixelsWide; }
  int getPixelsHigh() const { return pixelsHigh; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

 private:
  static RenderTexture* make(float w, float h, bool forStage);
  RefPtr<RenderTarget> target;
  Sprite* sprite = nullptr;
  bool drawing = false;
  bool forStage = false;
  bool antiAlias = true;
  int pixelsWide = 0, pixelsHigh = 0;
  float scale = 1.0f;
};

}  // namespace engine
