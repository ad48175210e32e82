#include "engine/host/AppGlue.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {
const char* kTag = "glue";
}

AppGlue& AppGlue::instance() {
  static AppGlue* glue = new AppGlue();  // for the process: the GL thread may outlive statics
  return *glue;
}

void AppGlue::setApp(App* a, std::function<void()> after) {
  app = a;
  afterLaunch = std::move(after);
}

uint32_t AppGlue::boundFramebuffer() const {
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  return (uint32_t)fbo;
}

void AppGlue::surfaceCreated() {
  // Every surface after the first comes with a new context: the old one's objects are gone.
  if (hasSurface) contextNew = true;
  hasSurface = true;
}

void AppGlue::surfaceChanged(int w, int h) {
  if (w <= 0 || h <= 0) {
    ELOG_ERROR(kTag, "surface of bad size %dx%d ignored", w, h);
    return;
  }
  width = w;
  height = h;
  if (!launched) {
    if (!app) {
      ELOG_ERROR(kTag, "a surface but no app to run: nativeInit has not run");
      return;
    }
    loop.open(boundFramebuffer(), w, h);
    if (!loop.launch(*app)) return;
    launched = true;
    contextNew = false;
    clockStarted = false;
    if (afterLaunch) afterLaunch();
    return;
  }
  if (contextNew) {
    contextNew = false;
    loop.contextReplaced(boundFramebuffer(), w, h);
  } else {
    loop.resize(boundFramebuffer(), w, h);
  }
}

void AppGlue::touches(TouchKind kind, const std::vector<TouchPoint>& points) {
  if (points.empty()) return;
  std::lock_guard<std::mutex> g(lock);
  queue.push_back({Event::Kind::Touch, kind, points});
}

void AppGlue::pause() {
  std::lock_guard<std::mutex> g(lock);
  queue.push_back({Event::Kind::Pause, TouchKind::Began, {}});
}

void AppGlue::resume() {
  std::lock_guard<std::mutex> g(lock);
  queue.push_back({Event::Kind::Resume, TouchKind::Began, {}});
}

void AppGlue::applyQueue() {
  std::vector<Event> now;
  {
    std::lock_guard<std::mutex> g(lock);
    now.swap(queue);
  }
  Stage& stage = Stage::instance();
  for (const Event& e : now) {
    switch (e.kind) {
      case Event::Kind::Touch: {
        TouchPhase phase = e.touch == TouchKind::Began   ? TouchPhase::Began
                           : e.touch == TouchKind::Moved ? TouchPhase::Moved
                           : e.touch == TouchKind::Ended ? TouchPhase::Ended
                                                         : TouchPhase::Cancelled;
        for (const TouchPoint& p : e.points)
          stage.injectTouch(phase, p.id, stage.pixelToDesign(Vec2(p.x, p.y)));
        break;
      }
      case Event::Kind::Pause:
        if (paused) break;
        paused = true;
        loop.background();
        // The app's hook stops the loop; make sure of it for any app.
        stage.stopLoop();
        break;
      case Event::Kind::Resume:
        if (!paused) break;
        paused = false;
        loop.foreground();
        stage.startLoop();
        clockStarted = false;
        break;
    }
  }
}

bool AppGlue::drawFrame() {
  if (!launched) {
    // Nothing to draw into yet; input before the launch waits for it.
    return false;
  }
  if (contextNew) {
    // A new context reported without a size: keep the old one.
    contextNew = false;
    loop.contextReplaced(boundFramebuffer(), width, height);
  }
  applyQueue();
  auto now = std::chrono::steady_clock::now();
  float dt = fixedDt;
  if (dt <= 0) {
    dt = clockStarted ? std::min(kMaxDt, std::chrono::duration<float>(now - last).count()) : 0;
  }
  last = now;
  clockStarted = true;
  return loop.frame(dt);
}

void AppGlue::reset() {
  {
    std::lock_guard<std::mutex> g(lock);
    queue.clear();
  }
  loop.close();
  launched = contextNew = hasSurface = paused = clockStarted = false;
  width = height = 0;
}

}  // namespace engine
