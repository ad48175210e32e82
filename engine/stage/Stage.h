#pragma once
// The stage: the running scene, the view and its design resolution, and the frame loop.
//
// The view is a surface in pixels; the design resolution has a fixed width (320 points by
// default): the scale is the view width over the design width and the visible height follows
// the surface (640 x 1136 pixels show 320 x 568 points). The visible origin is (0, 0).
//
// One frame, step(dt), in this order:
//   1. input: queued touches go to the event dispatcher (dropped while a fade runs)
//   2. actions
//   3. per-frame updates, in registration order
//   4. timers and one-shots
//   5. frame tasks (pending bridge replies become actions here)
//   6. scene replacement and the fade
//   7. the draw hook, with the running scene and the fade's black alpha
//   8. the autorelease pool drains (then, after a change of scene, the scene-changed hook)
// While the loop is stopped step() does nothing; the first dt after startLoop() is 0.
// A host whose display runs faster or slower than the steps splits the frame: stepUndrawn()
// is a step without 7 (a frame that catches up runs several), redraw() is 7 and 8 alone (the
// state as it stands, on a frame that has no step).
//
// Replacing a scene: replaceScene() swaps in step 6 of the next frame: the old scene's onExit
// (and cleanup) runs first, then the new scene's onEnter. replaceSceneFade(s, t) darkens the old
// scene to black over t/2, swaps the same way (old leaves, then new enters) when black is
// opaque, then clears over t/2. Touches in progress are cancelled when a fade starts and new
// ones are ignored until it ends. A replace asked during a fade: the last request wins. Before
// the swap the pending scene is simply exchanged (the earlier one never enters and is
// released); after it, the fade turns back to black from where it is and swaps again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/Touch.h"

namespace engine {

class Scene;

class Stage {
 public:
  static Stage& instance();

  // View and design resolution.
  void setViewSize(const Size& pixels);
  const Size& getViewSize() const { return viewSize; }
  void setDesignResolution(const Size& points);
  const Size& getDesignResolution() const { return design; }
  // Pixels per design point (view width over design width).
  float getViewScale() const { return viewScale; }
  Vec2 getVisibleOrigin() const { return Vec2(); }
  Size getVisibleSize() const { return visible; }
  // The visible size: the window as the scenes see it.
  Size getWinSize() const { return visible; }
  // Host pixels (origin at the top left) to design points (origin at the bottom left).
  Vec2 pixelToDesign(const Vec2& px) const;
  // Pixels per point of the images loaded (2 for the hd resources).
  void setContentScale(float s) { contentScale = s; }
  float getContentScale() const { return contentScale; }
  void setStatsShown(bool on) { statsShown = on; }
  bool isStatsShown() const { return statsShown; }
  // Seconds between frames the host aims for.
  void setFrameInterval(double seconds) { frameInterval = seconds; }
  double getFrameInterval() const { return frameInterval; }

  // Scenes. runWithScene enters the first scene at once (a later call replaces).
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void replaceSceneFade(Scene* scene, float seconds);
  Scene* getRunningScene() const { return running.get(); }
  // A scene asked to run that has not replaced the running one yet (during a fade, or until the
  // next frame's swap).
  bool hasPendingScene() const { return next.get() != nullptr; }
  bool isFading() const { return fade != FadePhase::None; }
  // 0 clear .. 1 black.
  float getFadeAlpha() const { return fadeAlpha; }

  // The frame loop.
  void step(float dt);
  void stepUndrawn(float dt);
  void redraw();
  void stopLoop();
  void startLoop();
  bool isLoopRunning() const { return loopRunning; }
  uint64_t getFrameCount() const { return frames; }
  // The dt of the frame in progress (or the last one).
  float getDeltaTime() const { return lastDt; }

  // Touches, queued until the start of the next frame.
  void injectTouch(TouchPhase phase, int id, const Vec2& designPoint);
  // Drawing is the host's: it gets the scene and the fade's black alpha (0..1).
  void setDrawHook(std::function<void(Scene*, float blackAlpha)> hook) {
    drawHook = std::move(hook);
  }
  // Runs every frame after the timers, until removed. The same key replaces.
  void addFrameTask(const std::string& key, std::function<void()> fn);
  void removeFrameTask(const std::string& key);
  bool hasFrameTask(const std::string& key) const;

  // Told when a scene is asked to run (it has been made and has not run yet), and once the
  // scene it replaced has been dropped (after the frame's pool drain). The texture cache loads
  // the new scene's sheets on the first and releases what nothing holds on the second. Kept
  // across reset().
  void setSceneHooks(std::function<void()> requested, std::function<void()> changed) {
    sceneRequested = std::move(requested);
    sceneChanged = std::move(changed);
  }

  // For tests: leaves and drops the scenes, listeners, actions, schedules, touches and tasks.
  void reset();

 private:
  friend class Runtime;
  Stage();
  enum class FadePhase { None, Out, In };
  void updateVisible();
  void swapScene();
  void runTasks();
  // 1 to 6 of a step, and 8.
  void advance(float dt);
  void endFrame();

  Size viewSize{320, 480};
  Size design{320, 480};
  Size visible{320, 480};
  float viewScale = 1;
  float contentScale = 1;
  bool statsShown = false;
  double frameInterval = 1.0 / 60;

  RefPtr<Scene> running;
  RefPtr<Scene> next;
  FadePhase fade = FadePhase::None;
  float fadeAlpha = 0;
  float fadeHalf = 0;
  double fadeClock = 0;  // seconds into the current half
  bool fadeStarting = false;

  bool loopRunning = true;
  bool zeroNextDt = false;
  uint64_t frames = 0;
  float lastDt = 0;

  struct QueuedTouch {
    TouchPhase phase;
    int id;
    Vec2 at;
  };
  std::vector<QueuedTouch> queued, inputs;
  std::function<void(Scene*, float)> drawHook;
  std::function<void()> sceneRequested, sceneChanged;
  bool swapped = false;
  struct Task {
    std::string key;
    std::function<void()> fn;
    bool removed;
  };
  std::vector<std::unique_ptr<Task>> tasks;  // stable while one runs
  int runningTasks = 0;
};

}  // namespace engine
