#pragma once
// Pixel-exact overlap of two sprites: both are drawn into a render texture with a solid-colour
// program (the first red, the second blue) and the overlap of their boxes is read back; a pixel
// with both red and blue was covered by both.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Program.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class CollisionDetection {
 public:
  // The runtime's, created on first use (the program needs a GL context; it is dropped when
  // the GL surface goes and made again at the next use).
  static CollisionDetection* GetInstance();

  // False when the boxes do not intersect (touching edges do not); true for any intersection
  // when pixelPerfect is false. rt must cover the sprites' area from the world origin. Each
  // sprite keeps its own program and blending afterwards.
  bool areTheSpritesColliding(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect,
                              engine::RenderTexture* rt);

  engine::Program* getProgram() const { return program.get(); }

 private:
  CollisionDetection();
  // Builds the program when there is none yet (the first call may come before GL is up).
  bool ensureProgram();
  void dropProgram();

  engine::RefPtr<engine::Program> program;
  // Read-back area, sized to the last rectangle read (room for 10,000 pixels at first).
  std::vector<uint8_t> buffer;
  int redLocation = -1;
  int blueLocation = -1;
};
