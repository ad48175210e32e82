/*
 * Asks the current GL context for its size limits and checks a wanted surface against the
 * smallest.
 */
#include "engine/host/SurfaceLimit.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

int SurfaceLimit::maxSide() {
  // Without a context the queries leave these zeros, so maxSide() gives 0 and fits() refuses every
  // size.
  GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({texture, renderbuffer, viewport[0], viewport[1]});
}

bool SurfaceLimit::fits(int w, int h) {
  int most = maxSide();
  if (most > 0 && w <= most && h <= most) return true;
  ELOG_ERROR("host", "a %dx%d surface is larger than GL takes (at most %d a side)", w, h, most);
  return false;
}

}  // namespace engine
