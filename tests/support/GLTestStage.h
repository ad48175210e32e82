#pragma once
// Real GL for suites: a headless EGL frame buffer (llvmpipe), the renderer, and pixel probes.
// Draws a node tree directly, with the world rectangle 0..w/scale x 0..h/scale in points.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
class Host;
class Node;
class Scene;
}  // namespace engine

namespace support {

class GLTestStage {
 public:
  // Surface in pixels; content scale in pixels per point (the texture cache's too).
  GLTestStage(int pixelsWide = 640, int pixelsHigh = 1136, float contentScale = 2);
  ~GLTestStage();
  bool ok() const { return renderer != nullptr; }
  engine::Renderer* getRenderer() const { return renderer; }
  engine::Size worldSize() const { return {w / scale, h / scale}; }

  // One frame: clear, visit the tree from the identity, flush.
  void draw(engine::Node* root, const engine::Color4F& clear = engine::Color4F(0, 0, 0, 1));
  // Stage-driven frames: sets up the Stage for this surface (design 320 points wide), runs the
  // scene and draws each step() into the frame buffer, fade included.
  void run(engine::Scene* scene);
  void step(int frames = 1, float dt = 1.0f / 60);
  // Pixel of the last frame, in pixels from the bottom left.
  engine::Color4B pixel(int x, int y) const;
  // Pixel under a world point (the centre of the pixel containing it).
  engine::Color4B at(const engine::Vec2& point) const;
  engine::Color4B at(float x, float y) const { return at(engine::Vec2(x, y)); }

  // Writes a PNG (pixels given top-down, as images are) into the suite's temp folder, returns
  // its path.
  std::string writePng(const std::string& name, int w, int h,
                       const std::function<engine::Color4B(int x, int y)>& pixelAt);
  // The same, loaded through the texture cache.
  engine::Texture* makeTexture(const std::string& name, int w, int h,
                               const std::function<engine::Color4B(int x, int y)>& pixelAt);
  engine::Texture* solidTexture(const std::string& name, int w, int h, engine::Color4B c);
  const std::string& tempDir() const { return dir; }

 private:
  std::unique_ptr<engine::Host> host;
  engine::Renderer* renderer = nullptr;
  int w, h;
  float scale;
  std::string dir;
  bool staged = false;
};

// Channel-wise closeness for probes (llvmpipe rounds).
bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3);
std::string str(const engine::Color4B& c);

}  // namespace support
