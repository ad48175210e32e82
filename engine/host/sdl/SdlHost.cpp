#include "engine/host/sdl/SdlHost.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/host/SoftwareRaster.h"
#include "engine/host/WindowFit.h"

namespace engine {

namespace {

// SDL2 is loaded when a window is first asked for: a headless run never maps it and the
// libraries it brings (X11, Wayland, PulseAudio, ...), which start-up would otherwise pay for.
#define ARCADE_SDL_FUNCTIONS(X) \
  X(SetHint)                    \
  X(InitSubSystem)              \
  X(QuitSubSystem)              \
  X(GetError)                   \
  X(GetCurrentVideoDriver)      \
  X(getenv)                     \
  X(GL_SetAttribute)            \
  X(GetDisplayUsableBounds)     \
  X(GetDisplayBounds)           \
  X(CreateWindow)               \
  X(DestroyWindow)              \
  X(GL_CreateContext)           \
  X(GL_DeleteContext)           \
  X(GL_MakeCurrent)             \
  X(GL_SetSwapInterval)         \
  X(GL_GetDrawableSize)         \
  X(GL_SwapWindow)              \
  X(GetWindowBordersSize)       \
  X(GetWindowSize)              \
  X(SetWindowSize)              \
  X(SetWindowPosition)          \
  X(PollEvent)

struct SdlApi {
#define X(name) decltype(&::SDL_##name) name = nullptr;
  ARCADE_SDL_FUNCTIONS(X)
#undef X
  std::string error;  // empty when every function was found
};

SdlApi loadSdl() {
  SdlApi api;
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    api.error = why ? why : "libSDL2-2.0.so.0 not found";
    return api;
  }
  // Kept loaded for the process: SDL's own exit handlers may still run.
#define X(name)                                                                     \
  if (!(api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, "SDL_" #name)))) \
    api.error = "no SDL_" #name " in libSDL2-2.0.so.0";
  ARCADE_SDL_FUNCTIONS(X)
#undef X
  return api;
}

const SdlApi& sdl() {
  static const SdlApi api = loadSdl();
  return api;
}

}  // namespace

SdlHost::~SdlHost() { close(); }

bool SdlHost::open(int w, int h, const std::string& title) {
  if (!sdl().error.empty()) {
    ELOG_ERROR("host", "sdl: cannot load SDL2: %s", sdl().error.c_str());
    return false;
  }
  SoftwareRaster::limitThreads();
  sdl().SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ELOG_ERROR("host", "sdl: cannot start video: %s", sdl().GetError());
    return false;
  }
  videoInited = true;
  // With no display that answers, SDL falls back to a driver that shows nothing: a window there
  // would run unseen for ever. Unless that driver was asked for, there is no window.
  const char* driver = sdl().GetCurrentVideoDriver();
  const char* asked = sdl().getenv("SDL_VIDEODRIVER");
  if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
      !(asked && !strcmp(asked, driver))) {
    const char* display = sdl().getenv("DISPLAY");
    ELOG_ERROR("host", "sdl: no display answers (DISPLAY=%s): no window", display ? display : "");
    close();
    return false;
  }
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The room the desktop leaves for windows (panels and docks taken off).
  SDL_Rect room{0, 0, 0, 0};
  if (sdl().GetDisplayUsableBounds(0, &room) != 0 && sdl().GetDisplayBounds(0, &room) != 0)
    room = SDL_Rect{0, 0, 0, 0};
  WindowFit::Result fit = WindowFit::size(w, h, room.w, room.h, windowScale);
  window = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              fit.width, fit.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    ELOG_ERROR("host", "sdl: cannot open a %dx%d window: %s", fit.width, fit.height,
               sdl().GetError());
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
  context = sdl().GL_CreateContext(window);
  if (!context) {
    ELOG_ERROR("host", "sdl: cannot create a GLES 2 context: %s", sdl().GetError());
    close();
    return false;
  }
  sdl().GL_MakeCurrent(window, (SDL_GLContext)context);
  sdl().GL_SetSwapInterval(1);
  sdl().GL_GetDrawableSize(window, &width, &height);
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
  if (sdl().GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  if (top + left + bottom + right == 0) return;  // not framed (yet)
  frameFitted = true;
  int ww = 0, wh = 0;
  sdl().GetWindowSize(window, &ww, &wh);
  if (ww + left + right > roomW || wh + top + bottom > roomH) {
    const WindowFit::Result fit =
        WindowFit::size(surfaceW, surfaceH, roomW - left - right, roomH - top - bottom, 0);
    sdl().SetWindowSize(window, fit.width, fit.height);
    ww = fit.width;
    wh = fit.height;
    ELOG("host", "sdl: refitted to %dx%d inside a %d+%d+%d+%d frame", ww, wh, top, left, bottom,
         right);
  }
  sdl().SetWindowPosition(window, roomX + left + (roomW - left - right - ww) / 2,
                          roomY + top + (roomH - top - bottom - wh) / 2);
}

void SdlHost::close() {
  frameFitted = false;
  if (context) sdl().GL_DeleteContext((SDL_GLContext)context);
  context = nullptr;
  if (window) sdl().DestroyWindow(window);
  window = nullptr;
  if (videoInited) sdl().QuitSubSystem(SDL_INIT_VIDEO);
  videoInited = false;
}

bool SdlHost::pollEvents(const HostEvents& sink) {
  SDL_Event e;
  bool alive = true;
  // Window coordinates to drawable pixels (they differ on high-density screens).
  int ww = 1, wh = 1;
  sdl().GetWindowSize(window, &ww, &wh);
  float sx = ww > 0 ? (float)width / ww : 1, sy = wh > 0 ? (float)height / wh : 1;
  while (sdl().PollEvent(&e)) {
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
          sdl().GL_GetDrawableSize(window, &width, &height);
          if (sink.resized) sink.resized(width, height);
        }
        break;
      default:
        break;
    }
  }
  return alive;
}

void SdlHost::present() { sdl().GL_SwapWindow(window); }

}  // namespace engine
