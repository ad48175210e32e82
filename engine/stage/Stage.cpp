/*
 * Runs the frame loop and changes scenes within it. A scene request only stores next and the fade
 * state, except for the first scene, which enters at once; advance() later feeds input, actions,
 * schedules and tasks, and then lets swapScene() make the change. The fade is a clock over two
 * halves, from which fadeAlpha is worked out. endFrame() drains the pool and reports a finished
 * swap.
 */
#include "engine/stage/Stage.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
// Fade steps add up with rounding error; a half this close to its end counts as done instead of
// taking one more frame.
constexpr double kSlack = 1e-6;
}  // namespace

Stage& Stage::instance() { return Service<Stage>::get("Stage"); }

Stage::Stage() { updateVisible(); }

void Stage::setViewSize(const Size& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) {
    ELOG_WARN("stage", "view size %gx%g ignored", pixels.width, pixels.height);
    return;
  }
  viewSize = pixels;
  updateVisible();
}

void Stage::setDesignResolution(const Size& points) {
  if (points.width <= 0 || points.height <= 0) {
    ELOG_WARN("stage", "design resolution %gx%g ignored", points.width, points.height);
    return;
  }
  design = points;
  updateVisible();
}

// Needs positive sizes, which both setters check before calling. The design height plays no part:
// a 960 x 1440 view at a design width of 320 has scale 3 and shows 320 x 480.
void Stage::updateVisible() {
  // Fixed width: the design width always fills the view; the height follows the surface.
  viewScale = viewSize.width / design.width;
  visible = Size(design.width, viewSize.height / viewScale);
}

Vec2 Stage::pixelToDesign(const Vec2& px) const {
  return Vec2(px.x / viewScale, (viewSize.height - px.y) / viewScale);
}

// Scenes.

void Stage::runWithScene(Scene* scene) {
  if (!scene) {
    ELOG_WARN("stage", "runWithScene: null scene");
    return;
  }
  if (running) {
    replaceScene(scene);
    return;
  }
  if (sceneRequested) sceneRequested();
  running = scene;
  scene->onEnter();
}

void Stage::replaceScene(Scene* scene) {
  if (!scene) {
    ELOG_WARN("stage", "replaceScene: null scene");
    return;
  }
  if (!running) {
    runWithScene(scene);
    return;
  }
  // A plain replace ends any fade: the last request wins.
  fade = FadePhase::None;
  fadeAlpha = 0;
  fadeClock = 0;
  next = scene;
  if (sceneRequested) sceneRequested();
}

void Stage::replaceSceneFade(Scene* scene, float seconds) {
  if (!scene) {
    ELOG_WARN("stage", "replaceSceneFade: null scene");
    return;
  }
  if (seconds <= 0 || !running) {
    replaceScene(scene);
    return;
  }
  next = scene;  // drops an earlier pending scene, which never entered
  if (fade == FadePhase::In) {
    // Already past black: darken again from where we are.
    fadeClock = fadeAlpha * (seconds / 2.0);
  } else if (fade == FadePhase::None) {
    fadeClock = 0;
    fadeAlpha = 0;
    fadeStarting = true;
  } else {
    // Maps the present darkness onto the new length, so the screen does not jump: at alpha 0.25 a
    // new 2 s fade starts 0.25 s into its 1 s half.
    fadeClock = fadeAlpha * (seconds / 2.0);
  }
  fade = FadePhase::Out;
  fadeHalf = seconds / 2;
  if (sceneRequested) sceneRequested();
}

void Stage::swapScene() {
  RefPtr<Scene> old = running;
  RefPtr<Scene> incoming = next;
  // Cleared before the scenes are called, so a scene requested from onExit or onEnter stays
  // pending.
  next = nullptr;
  if (old) {
    ActionManager::Hold holdActions;
    Scheduler::Hold holdSchedules;
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  running = incoming;
  swapped = true;
  if (incoming && !incoming->isRunning()) incoming->onEnter();
}

// The frame loop.

void Stage::stopLoop() { loopRunning = false; }

void Stage::startLoop() {
  if (loopRunning) return;
  loopRunning = true;
  // The time spent stopped must not reach actions and timers as one large step.
  zeroNextDt = true;
}

void Stage::injectTouch(TouchPhase phase, int id, const Vec2& designPoint) {
  queued.push_back({phase, id, designPoint});
}

void Stage::addFrameTask(const std::string& key, std::function<void()> fn) {
  for (auto& t : tasks)
    if (t->key == key) t->removed = true;
  tasks.push_back(std::unique_ptr<Task>(new Task{key, std::move(fn), false}));
}

void Stage::removeFrameTask(const std::string& key) {
  for (auto& t : tasks)
    if (t->key == key) t->removed = true;
}

bool Stage::hasFrameTask(const std::string& key) const {
  for (auto& t : tasks)
    if (t->key == key && !t->removed) return true;
  return false;
}

void Stage::runTasks() {
  ++runningTasks;
  // A task added by a task first runs next frame. The pointer t stays valid if the list grows,
  // because tasks are allocated one by one.
  size_t n = tasks.size();
  for (size_t i = 0; i < n; ++i) {
    Task* t = tasks[i].get();
    if (!t->removed && t->fn) t->fn();
  }
  --runningTasks;
  // Removed tasks leave in place, so the list keeps its storage from frame to frame.
  if (runningTasks == 0)
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(),
                               [](const std::unique_ptr<Task>& t) { return t->removed; }),
                tasks.end());
}

void Stage::step(float dt) {
  // Checked only here: a frame in which stopLoop() is called still draws and drains.
  if (!loopRunning) return;
  advance(dt);
  // 7. Draw.
  if (drawHook) drawHook(running.get(), fadeAlpha);
  endFrame();
}

void Stage::stepUndrawn(float dt) {
  if (!loopRunning) return;
  advance(dt);
  endFrame();
}

void Stage::redraw() {
  if (!loopRunning) return;
  if (drawHook) drawHook(running.get(), fadeAlpha);
  endFrame();
}

void Stage::advance(float dt) {
  if (zeroNextDt) {
    dt = 0;
    zeroNextDt = false;
  }
  lastDt = dt;
  ++frames;
  auto& dispatcher = EventDispatcher::instance();

  // 1. Input.
  if (fadeStarting) {
    fadeStarting = false;
    dispatcher.cancelAllTouches(running.get());
  }
  // Touches injected by handlers land in queued and wait for the next frame. The fade is checked
  // for each touch, since a handler can start one, which drops the rest.
  inputs.swap(queued);
  for (const QueuedTouch& q : inputs)
    if (!isFading()) dispatcher.dispatchTouch(q.phase, q.id, q.at, running.get());
  inputs.clear();

  // 2-4. Actions, per-frame updates, timers.
  ActionManager::instance().update(dt);
  Scheduler::instance().runUpdates(dt);
  Scheduler::instance().runTimers(dt);

  // 5. Frame tasks.
  runTasks();

  // 6. Scene replacement.
  if (fade == FadePhase::None) {
    if (next) swapScene();
  } else {
    fadeClock += dt;
    bool halfDone = fadeClock + kSlack >= fadeHalf;
    // With fadeHalf = 0.5 and 0.125 s on the clock, part is 0.25: alpha is 0.25 on the way out and
    // 0.75 on the way in.
    double part = fadeHalf > 0 ? fadeClock / fadeHalf : 1.0;
    if (fade == FadePhase::Out) {
      fadeAlpha = halfDone ? 1.0f : static_cast<float>(part);
      if (halfDone) {
        // Alpha is already 1, so the swap is hidden and clearing begins on the next frame.
        swapScene();
        fade = FadePhase::In;
        fadeClock = 0;
      }
    } else {
      fadeAlpha = halfDone ? 0.0f : static_cast<float>(1.0 - part);
      if (halfDone) {
        fade = FadePhase::None;
        fadeClock = 0;
      }
    }
  }
}

void Stage::endFrame() {
  // 8. Pool.
  AutoreleasePool::instance().drain();
  if (swapped) {
    swapped = false;
    if (sceneChanged) sceneChanged();
  }
}

void Stage::reset() {
  fade = FadePhase::None;
  fadeAlpha = 0;
  fadeClock = 0;
  fadeStarting = false;
  next = nullptr;
  swapped = false;
  if (running) {
    // The local reference keeps the scene alive through onExit and cleanup once running is null.
    RefPtr<Scene> old = running;
    running = nullptr;
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  queued.clear();
  inputs.clear();
  tasks.clear();
  drawHook = nullptr;
  EventDispatcher::instance().removeAllListeners();
  ActionManager::instance().removeAllActions();
  Scheduler::instance().unscheduleEverything();
  loopRunning = true;
  zeroNextDt = false;
  frames = 0;
  lastDt = 0;
  // Last, so that objects autoreleased during the teardown go too. View size, design resolution
  // and content scale are kept.
  AutoreleasePool::instance().drain();
}

}  // namespace engine
