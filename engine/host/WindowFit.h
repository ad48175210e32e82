#pragma once
// The size of a desktop window for a surface: the surface's own size when the screen holds
// it, else scaled down (aspect kept) to the largest size that fits; a chosen scale wins.

namespace engine {

class WindowFit {
 public:
  struct Result {
    int width = 0, height = 0;
    float scale = 1;
  };
  // w x h: the surface wanted; screenW x screenH: the room on the screen (0: unknown);
  // chosen: --window-scale (0: fit). A scale is never above 1 unless chosen.
  static Result size(int w, int h, int screenW, int screenH, float chosen);
};

}  // namespace engine
