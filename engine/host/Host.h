#pragma once
// A host owns the GL surface and the window events. Backends: egl (headless, off screen) and
// sdl (a window). The runner (HostRunner) feeds its frames and events to the Stage.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/host/SurfaceLimit.h"

namespace engine {

// Window events, in surface pixels with the origin at the top left (as windows report them).
struct HostEvents {
  enum class Touch { Down, Move, Up };
  std::function<void(Touch phase, int id, float px, float py)> touch;
  std::function<void()> background;
  std::function<void()> foreground;
  std::function<void(int w, int h)> resized;
};

class Host {
 public:
  virtual ~Host() = default;
  // Makes a GLES 2 context current with a frame buffer of w x h pixels (with stencil).
  // False (logged) when no context can be made.
  virtual bool open(int w, int h, const std::string& title) = 0;
  virtual void close() = 0;
  // The frame buffer the frame is drawn into and read back from, and its size.
  virtual uint32_t framebuffer() const = 0;
  virtual int pixelsWide() const = 0;
  virtual int pixelsHigh() const = 0;
  // Hands pending window events to the sink; false once the user asked to quit.
  virtual bool pollEvents(const HostEvents& sink) = 0;
  // Shows the frame (a swap in a window; a finish off screen).
  virtual void present() = 0;
  virtual bool isHeadless() const = 0;
  // A window's size as a scale of the surface asked for (0: fit the screen); set before open.
  // Off screen the surface is always the size asked for.
  virtual void setWindowScale(float) {}
  // Drops the GL context (and every object in it) and makes a new one current with a frame
  // buffer of the same size, as Android does on pause. False when the host cannot.
  virtual bool replaceContext() { return false; }
  // After each present the frame buffer's colour and stencil are filled with noise, new each
  // time: what a phone's back buffer may hold after a swap. False when the host cannot.
  virtual bool setPresentNoise(bool) { return false; }
  // True when the last open() failed because the size is beyond what GL can draw.
  bool sizeRefused() const { return tooLarge; }

  // Headless EGL, or a window (null when the backend cannot start).
  static std::unique_ptr<Host> createHeadless();
  static std::unique_ptr<Host> createWindowed();

 protected:
  // False (logged, sizeRefused() true) when w x h is larger than GL takes.
  bool checkSize(int w, int h) {
    tooLarge = !SurfaceLimit::fits(w, h);
    return !tooLarge;
  }
  bool tooLarge = false;
};

}  // namespace engine
