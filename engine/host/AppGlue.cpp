/*
 * Carries calls from other threads to the GL thread through one vector guarded by a mutex. The
 * posting methods each build an Event and add, merge or cancel it under the lock; drawFrame takes
 * the whole batch, applies it, then measures the time and runs the frame loop. The surface
 * methods, drawFrame and reset use the loop and the state flags without the lock, so they must
 * stay on the GL thread. setApp has to come before the first usable surface size, which launches
 * the app.
 */
#include "engine/host/AppGlue.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/host/SurfaceLimit.h"
#include "engine/runtime/Runtime.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

namespace engine {

namespace {
const char* kTag = "glue";

bool hasId(const std::vector<AppGlue::TouchPoint>& points, int id) {
  for (const AppGlue::TouchPoint& p : points)
    if (p.id == id) return true;
  return false;
}
}  // namespace

AppGlue& AppGlue::instance() { return Runtime::get().part<AppGlue>(); }

// The app is kept as a plain pointer and not deleted here, so it must outlive its use by the glue.
void AppGlue::setApp(App* a, std::function<void()> after) {
  app = a;
  Runtime::get().setApp(a);
  afterLaunch = std::move(after);
}

uint32_t AppGlue::boundFramebuffer() const {
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  return (uint32_t)fbo;
}

// Only differences between two readings are used, so where the clock starts does not matter.
double AppGlue::now() const {
  if (clock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
  if (!SurfaceLimit::fits(w, h)) {
    ELOG_ERROR(kTag, "surface of %dx%d ignored: GL cannot draw it", w, h);
    return;
  }
  // Kept for drawFrame, which needs a size when a new context arrives without one.
  width = w;
  height = h;
  if (!launched) {
    if (!app) {
      ELOG_ERROR(kTag, "a surface but no app to run: nativeInit has not run");
      return;
    }
    loop.open(boundFramebuffer(), w, h);
    // After a failed launch launched stays false: drawFrame keeps returning false and the next
    // surfaceChanged tries again.
    if (!loop.launch(*app)) return;
    launched = true;
    // The app has just launched in the current context, so an earlier replacement mark no longer
    // applies.
    contextNew = false;
    clockStarted = false;
    if (afterLaunch) afterLaunch();
    return;
  }
  if (contextNew) {
    contextNew = false;
    // This also sets the new size, so no separate resize is needed.
    loop.contextReplaced(boundFramebuffer(), w, h);
  } else {
    loop.resize(boundFramebuffer(), w, h);
  }
}

// Folds next into into when both are moves and into already has every id of next. Ids are checked
// before anything is written, so a refusal leaves into as it was. With {1, 2} waiting, a move of
// {2} updates 2 and keeps 1; a move of {3} is refused.
bool AppGlue::mergeMove(Event& into, const Event& next) {
  if (into.kind != Event::Kind::Touch || into.touch != TouchKind::Moved ||
      next.kind != Event::Kind::Touch || next.touch != TouchKind::Moved)
    return false;
  for (const TouchPoint& p : next.points)
    if (!hasId(into.points, p.id)) return false;
  // Only the latest position of a move matters: the later one wins.
  for (const TouchPoint& p : next.points)
    for (TouchPoint& q : into.points)
      if (q.id == p.id) q = p;
  return true;
}

void AppGlue::touches(TouchKind kind, const std::vector<TouchPoint>& points) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.touch = kind;
  e.points.reserve(points.size());
  for (const TouchPoint& p : points) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      e.points.push_back(p);
    } else {
      ELOG_ERROR(kTag, "touch %d at (%g, %g) dropped: not a finite position", p.id, (double)p.x,
                 (double)p.y);
    }
  }
  if (e.points.empty()) return;
  std::lock_guard<std::mutex> g(lock);
  // Only the last event is tried, so a move never jumps over a Began, an Ended or a task. Trying
  // this before the limit lets a full queue still take the latest position.
  if (!queue.empty() && mergeMove(queue.back(), e)) return;
  if (queue.size() >= kMaxQueued) {
    // One line for each overflow; applyQueue clears the mark.
    if (!overflowLogged)
      ELOG_ERROR(kTag, "%zu events wait for the next frame: touches dropped until it comes",
                 queue.size());
    overflowLogged = true;
    return;
  }
  queue.push_back(std::move(e));
}

// Keeps at most one pause or resume in the queue. With a Pause waiting, another Pause adds
// nothing, and a Resume removes it without being queued itself.
void AppGlue::queueLifecycle(Event::Kind kind) {
  std::lock_guard<std::mutex> g(lock);
  // The last pause or resume still waiting: the same again changes nothing; the other one
  // undoes it.
  for (size_t i = queue.size(); i-- > 0;) {
    const Event::Kind k = queue[i].kind;
    if (k != Event::Kind::Pause && k != Event::Kind::Resume) continue;
    if (k == kind) return;
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    // The moves on either side are consecutive now.
    if (i > 0 && i < queue.size() && mergeMove(queue[i - 1], queue[i]))
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
  Event e;
  e.kind = kind;
  queue.push_back(std::move(e));
}

void AppGlue::pause() {
  Settings& settings = Settings::instance();
  settings.flush();
  if (!settings.path().empty() && !settings.isSaved())
    ELOG_ERROR(kTag,
               "pause: the disk refused the settings store's writes (%s); they are held "
               "and written again at the next write",
               settings.path().c_str());
  queueLifecycle(Event::Kind::Pause);
}

void AppGlue::resume() { queueLifecycle(Event::Kind::Resume); }

void AppGlue::trimMemory() {
  std::lock_guard<std::mutex> g(lock);
  for (const Event& e : queue)
    if (e.kind == Event::Kind::Trim) return;
  Event e;
  e.kind = Event::Kind::Trim;
  queue.push_back(std::move(e));
}

void AppGlue::post(std::function<void()> task) {
  // Calling an empty function in applyQueue would throw.
  if (!task) return;
  Event e;
  e.kind = Event::Kind::Task;
  e.task = std::move(task);
  std::lock_guard<std::mutex> g(lock);
  queue.push_back(std::move(e));
}

size_t AppGlue::queuedEvents() {
  std::lock_guard<std::mutex> g(lock);
  return queue.size();
}

void AppGlue::applyQueue() {
  std::vector<Event> now;
  {
    // The batch is swapped out and run with the lock released, so a task may call post() without
    // deadlock. What it posts waits for the next frame.
    std::lock_guard<std::mutex> g(lock);
    now.swap(queue);
    overflowLogged = false;
  }
  Stage& stage = Stage::instance();
  for (const Event& e : now) {
    switch (e.kind) {
      case Event::Kind::Touch: {
        TouchPhase phase = e.touch == TouchKind::Began   ? TouchPhase::Began
                           : e.touch == TouchKind::Moved ? TouchPhase::Moved
                           : e.touch == TouchKind::Ended ? TouchPhase::Ended
                                                         : TouchPhase::Cancelled;
        // Converted here and not in touches(), which keeps the Stage out of the calling thread.
        for (const TouchPoint& p : e.points)
          stage.injectTouch(phase, p.id, stage.pixelToDesign(Vec2(p.x, p.y)));
        break;
      }
      case Event::Kind::Pause:
        // An event that matches the present state runs no hook a second time.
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
        // The frame after a resume counts 0 seconds: paused at 10 and resumed at 70, it does not
        // pass on 60.
        clockStarted = false;
        break;
      case Event::Kind::Trim:
        loop.releaseUnused();
        break;
      case Event::Kind::Task:
        e.task();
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
  // Applied before the clock is read, so a resume in this batch already affects this frame's time.
  applyQueue();
  const double t = now();
  double seconds = fixedDt;
  if (seconds <= 0) seconds = clockStarted ? t - last : 0;
  // Updated under a fixed dt too, so going back to the clock measures from the latest frame.
  last = t;
  clockStarted = true;
  return loop.frame(seconds);
}

// The app, its launch callback, the clock and the fixed dt are kept, so the next surface launches
// the same app again.
void AppGlue::reset() {
  {
    std::lock_guard<std::mutex> g(lock);
    queue.clear();
    overflowLogged = false;
  }
  loop.close();
  launched = contextNew = hasSurface = paused = clockStarted = false;
  width = height = 0;
}

}  // namespace engine
