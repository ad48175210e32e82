#pragma once
// Source and destination blend factors (GL enums).
#include <cstdint>

namespace engine {

struct BlendFunc {
  uint32_t src = 1;       // GL_ONE
  uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
  // Colours are premultiplied everywhere in the renderer, so this is the standard one.
  static const BlendFunc ALPHA_PREMULTIPLIED;
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  // Adds the source as it is: its colour is already scaled by its alpha.
  static const BlendFunc ADDITIVE;
  // Source replaces destination.
  static const BlendFunc DISABLE;
};

}  // namespace engine
