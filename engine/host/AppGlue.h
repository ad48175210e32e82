#pragma once
// Runs an App inside a GL thread that someone else owns: the Android view's renderer (through
// proj.android/jni), or a test. The owner reports the surface and asks for frames on its GL
// thread; touches, pause and resume may come from any thread (the UI thread on a device) and
// are queued, then applied on the GL thread at the start of the next frame, in arrival order.
//
//   surfaceCreated()      a GL context is current: the first one, or a new one after a loss
//   surfaceChanged(w, h)  the surface's size in pixels; the first one launches the app
//   drawFrame()           applies the queue, then steps and draws one frame
//
// Frames draw into the frame buffer bound when the surface is reported (0 on a device).
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/host/App.h"
#include "engine/host/FrameLoop.h"

namespace engine {

class AppGlue {
 public:
  enum class TouchKind { Began, Moved, Ended, Cancelled };
  struct TouchPoint {
    int id;
    float x, y;  // surface pixels, origin top left
  };

  // The glue of the process.
  static AppGlue& instance();

  // The app the first surface launches; afterLaunch runs right after its launch hook.
  void setApp(App* app, std::function<void()> afterLaunch = nullptr);
  App* getApp() const { return app; }

  // GL thread.
  void surfaceCreated();
  void surfaceChanged(int w, int h);
  // False when nothing was drawn (not launched yet, or the loop is stopped).
  bool drawFrame();

  // Any thread.
  void touches(TouchKind kind, const std::vector<TouchPoint>& points);
  void pause();
  void resume();

  bool isLaunched() const { return launched; }
  // The wall time between frames is the frame's dt (at most kMaxDt); a fixed dt replaces it
  // (tests). 0 restores the wall time.
  void setFixedDt(float dt) { fixedDt = dt; }
  static constexpr float kMaxDt = 0.1f;

  // Back to before the first surface (tests): closes the frame loop while GL is current.
  void reset();

 private:
  struct Event {
    enum class Kind { Touch, Pause, Resume } kind;
    TouchKind touch;
    std::vector<TouchPoint> points;
  };
  void applyQueue();
  uint32_t boundFramebuffer() const;

  std::mutex lock;
  std::vector<Event> queue;
  App* app = nullptr;
  std::function<void()> afterLaunch;
  FrameLoop loop;
  bool launched = false, contextNew = false, hasSurface = false, paused = false;
  int width = 0, height = 0;
  float fixedDt = 0;
  std::chrono::steady_clock::time_point last;
  bool clockStarted = false;
};

}  // namespace engine
