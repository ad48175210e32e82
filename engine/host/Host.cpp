#include "engine/host/Host.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/host/egl/EglHost.h"
#include "engine/host/sdl/SdlHost.h"

namespace engine {

std::unique_ptr<Host> Host::createHeadless() { return std::make_unique<EglHost>(); }
std::unique_ptr<Host> Host::createWindowed() { return std::make_unique<SdlHost>(); }

int Host::maxSurfaceSide() {
  GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({texture, renderbuffer, viewport[0], viewport[1]});
}

bool Host::checkSize(int w, int h) {
  tooLarge = false;
  int most = maxSurfaceSide();
  if (most > 0 && w <= most && h <= most) return true;
  ELOG_ERROR("host", "a %dx%d surface is larger than GL takes (at most %d a side)", w, h, most);
  tooLarge = true;
  return false;
}

}  // namespace engine
