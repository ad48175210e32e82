#include "engine/host/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

WindowFit::Result WindowFit::size(int w, int h, int screenW, int screenH, float chosen) {
  Result r;
  if (chosen > 0) {
    r.scale = chosen;
  } else if (screenW > 0 && screenH > 0 && (w > screenW || h > screenH)) {
    r.scale = std::min(float(screenW) / w, float(screenH) / h);
  }
  // Rounded down, so a fitted window never spills past the screen by a pixel.
  r.width = std::max(1, int(std::floor(w * r.scale + 1e-3f)));
  r.height = std::max(1, int(std::floor(h * r.scale + 1e-3f)));
  return r;
}

}  // namespace engine
