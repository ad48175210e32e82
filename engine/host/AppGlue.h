#pragma once
// Runs an App inside a GL thread that someone else owns: the Android view's renderer (through
// proj.android/jni), or a test. The owner reports the surface and asks for frames on its GL
// thread; touches, pause, resume, memory trims and posted tasks may come from any thread (the
// UI thread on a device) and are queued, then applied on the GL thread at the start of the
// next frame, in arrival order.
//
//   surfaceCreated()      a GL context is current: the first one, or a new one after a loss
//   surfaceChanged(w, h)  the surface's size in pixels; the first one launches the app
//   drawFrame()           applies the queue, then steps and draws one frame
//
// Frames draw into the frame buffer bound when the surface is reported (0 on a device). The
// frame loop steps play 60 times a second whatever rate the frames come at (FrameLoop::frame).
//
// The queue stays bounded however long the GL thread does not come (a view paused, a frame
// stalled): consecutive moves of the same touches merge into the last, a pause and a resume
// that follows it (or the other way round) cancel out, a trim already queued takes the next,
// and past kMaxQueued events further touches are dropped, with a log line.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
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
  // A size GL cannot draw (SurfaceLimit, as the desktop host's --size) is logged and ignored.
  void surfaceChanged(int w, int h);
  // False when nothing was drawn (not launched yet, or the loop is stopped).
  bool drawFrame();

  // Any thread. A touch whose position is not a finite number is logged and dropped.
  void touches(TouchKind kind, const std::vector<TouchPoint>& points);
  // Writes again, at once and on the calling thread, what the settings store has not written
  // (the process may be ended while in the background), and logs when the disk still refuses
  // it; then queues the background hook.
  void pause();
  void resume();
  // The system is short of memory: at the next frame, textures and font atlases that no
  // running scene holds are released (FrameLoop::releaseUnused).
  void trimMemory();
  // Runs on the GL thread at the start of the next frame, in order with the other events.
  void post(std::function<void()> task);

  bool isLaunched() const { return launched; }
  // Events waiting for the next frame.
  size_t queuedEvents();
  static constexpr size_t kMaxQueued = 512;

  // The frame's time is the clock's advance since the last frame (seconds; the steady clock
  // unless set; null restores it). A fixed dt replaces the clock's advance (tests; 1/60 makes
  // each frame one step). 0 restores the clock.
  void setClock(std::function<double()> seconds) { clock = std::move(seconds); }
  void setFixedDt(float dt) { fixedDt = dt; }
  // Steps the frame loop has run.
  uint64_t getSteps() const { return loop.getSteps(); }

  // Back to before the first surface (tests): closes the frame loop while GL is current.
  void reset();

 private:
  struct Event {
    enum class Kind { Touch, Pause, Resume, Trim, Task } kind;
    TouchKind touch = TouchKind::Began;
    std::vector<TouchPoint> points;
    std::function<void()> task;
  };
  void queueLifecycle(Event::Kind kind);
  static bool mergeMove(Event& into, const Event& next);
  void applyQueue();
  double now() const;
  uint32_t boundFramebuffer() const;

  std::mutex lock;
  std::vector<Event> queue;
  bool overflowLogged = false;
  App* app = nullptr;
  std::function<void()> afterLaunch;
  FrameLoop loop;
  bool launched = false, contextNew = false, hasSurface = false, paused = false;
  int width = 0, height = 0;
  float fixedDt = 0;
  std::function<double()> clock;
  double last = 0;
  bool clockStarted = false;
};

}  // namespace engine
