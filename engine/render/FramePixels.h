#pragma once
// Rows of the frame just drawn, for a scene to look at in its next step. What the frame buffer
// holds after the host presents it is undefined (on Android it is the back buffer of a swap), so
// a step must not read it back: the rows a FramePixels watches are read at the end of each
// frame's draw (Renderer::endFrame), before the present, and kept until the next frame's.
//
//   FramePixels pixels;           // lives with the scene
//   pixels.watchRows({y1, y2});   // in a step: the rows to read at the end of this frame
//   Color4B c;
//   if (pixels.pixel(x, y1, c))   // in the next step: that frame's pixel
//
// GL thread only.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

class FramePixels {
 public:
  FramePixels();
  ~FramePixels();
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;

  // The rows (frame pixels from the bottom) read at the end of every frame from now on.
  void watchRows(std::initializer_list<int> rows);
  // The pixel (frame pixels from the bottom left) of the last frame drawn while its row was
  // watched; false when that frame had no such row or pixel.
  bool pixel(int x, int y, Color4B& out) const;

  // The renderer's end of frame: every FramePixels reads its rows of the bound frame buffer,
  // w x h pixels.
  static void readAll(int w, int h);

 private:
  void read(int w, int h);
  std::vector<int> watched, kept;  // rows asked for, and the rows the buffer holds
  int keptWidth = 0;
  std::vector<uint8_t> buffer;  // kept rows in order, RGBA8
};

}  // namespace engine
