#pragma once
// The statistics corner: frames per second and draw calls, in a small block font drawn with
// solid quads (it needs no font file). The host draws it after the scene when switched on.
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class StatsDisplay {
 public:
  // Counts a frame of dt seconds; the rate shown is averaged over half a second.
  void frame(float dt);
  float getFramesPerSecond() const { return fps; }
  // Draws "<fps> FPS" over "<calls> DC" at the bottom left of the world rectangle.
  void draw(Renderer* renderer, unsigned drawCalls);
  // The lines as drawn (for tests and logs).
  std::string text(unsigned drawCalls) const;
  // The draw calls shown by the latest draw.
  unsigned getShownDrawCalls() const { return shown; }

 private:
  unsigned shown = 0;
  float fps = 0;
  float accumulated = 0;
  int frames = 0;
};

}  // namespace engine
