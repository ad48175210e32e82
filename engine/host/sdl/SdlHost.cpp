#include "engine/host/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/host/WindowFit.h"

namespace engine {

SdlHost::~SdlHost() { close(); }

bool SdlHost::open(int w, int h, const std::string& title) {
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ELOG_ERROR("host", "sdl: cannot start video: %s", SDL_GetError());
    return false;
  }
  videoInited = true;
  // With no display that answers, SDL falls back to a driver that shows nothing: a window there
  // would run unseen for ever. Unless that driver was asked for, there is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
      !(asked && !strcmp(asked, driver))) {
    const char* display = SDL_getenv("DISPLAY");
    ELOG_ERROR("host", "sdl: no display answers (DISPLAY=%s): no window", display ? display : "");
    close();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The room the desktop leaves for windows (panels and docks taken off).
  SDL_Rect room{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &room) != 0 && SDL_GetDisplayBounds(0, &room) != 0)
    room = SDL_Rect{0, 0, 0, 0};
  WindowFit::Result fit = WindowFit::size(w, h, room.w, room.h, windowScale);
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            fit.width, fit.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    ELOG_ERROR("host", "sdl: cannot open a %dx%d window: %s", fit.width, fit.height,
               SDL_GetError());
    close();
    return false;
  }
  surfaceW = w;
  surfaceH = h;
  roomX = room.x;
  roomY = room.y;
  roomW = room.w;
  roomH = room.h;
  fitInsideFrame();
  if (fit.scale != 1)
    ELOG("host", "sdl: a %dx%d surface in a %dx%d window (scale %.3g; screen room %dx%d)", w, h,
         fit.width, fit.height, fit.scale, room.w, room.h);
  context = SDL_GL_CreateContext(window);
  if (!context) {
    ELOG_ERROR("host", "sdl: cannot create a GLES 2 context: %s", SDL_GetError());
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window, (SDL_GLContext)context);
  SDL_GL_SetSwapInterval(1);
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (!checkSize(std::max(w, width), std::max(h, height))) {
    close();
    return false;
  }
  return true;
}

// The title bar and borders take room too. A window manager reports them only once it has
// framed the window, often after it is shown: fit again inside the room once they are known.
void SdlHost::fitInsideFrame() {
  if (frameFitted || windowScale > 0 || roomW <= 0 || !window) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  if (top + left + bottom + right == 0) return;  // not framed (yet)
  frameFitted = true;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if (ww + left + right > roomW || wh + top + bottom > roomH) {
    const WindowFit::Result fit =
        WindowFit::size(surfaceW, surfaceH, roomW - left - right, roomH - top - bottom, 0);
    SDL_SetWindowSize(window, fit.width, fit.height);
    ww = fit.width;
    wh = fit.height;
    ELOG("host", "sdl: refitted to %dx%d inside a %d+%d+%d+%d frame", ww, wh, top, left, bottom,
         right);
  }
  SDL_SetWindowPosition(window, roomX + left + (roomW - left - right - ww) / 2,
                        roomY + top + (roomH - top - bottom - wh) / 2);
}

void SdlHost::close() {
  frameFitted = false;
  if (context) SDL_GL_DeleteContext((SDL_GLContext)context);
  context = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  if (videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInited = false;
}

bool SdlHost::pollEvents(const HostEvents& sink) {
  SDL_Event e;
  bool alive = true;
  // Window coordinates to drawable pixels (they differ on high-density screens).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  float sx = ww > 0 ? (float)width / ww : 1, sy = wh > 0 ? (float)height / wh : 1;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        alive = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && sink.touch) {
          mouseDown = true;
          sink.touch(HostEvents::Touch::Down, 0, e.button.x * sx, e.button.y * sy);
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown && sink.touch)
          sink.touch(HostEvents::Touch::Move, 0, e.motion.x * sx, e.motion.y * sy);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown && sink.touch) {
          mouseDown = false;
          sink.touch(HostEvents::Touch::Up, 0, e.button.x * sx, e.button.y * sy);
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_b && sink.background) sink.background();
        if (e.key.keysym.sym == SDLK_f && sink.foreground) sink.foreground();
        if (e.key.keysym.sym == SDLK_ESCAPE) alive = false;
        break;
      case SDL_WINDOWEVENT:
        fitInsideFrame();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GL_GetDrawableSize(window, &width, &height);
          if (sink.resized) sink.resized(width, height);
        }
        break;
      default:
        break;
    }
  }
  return alive;
}

void SdlHost::present() { SDL_GL_SwapWindow(window); }

}  // namespace engine
