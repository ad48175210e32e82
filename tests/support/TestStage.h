#pragma once
// The stage as suites drive it: a surface of a given size in pixels, frames of exactly 1/60 s,
// a fixed wall clock, the settings store and writable folder in a fresh temp folder, and
// touches and lifecycle events injected by hand.
//
// Touches are queued and reach the listeners at the start of the next step(), like a host's.
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/event/Touch.h"
#include "engine/stage/Stage.h"

namespace engine {
class App;
class Runtime;
class Scene;
}  // namespace engine

namespace engine::testing {

class TestStage {
 public:
  static constexpr float kDt = 1.0f / 60;
  // 2026-01-01 00:00:00 UTC.
  static constexpr double kClock = 1767225600.0;

  // A fresh runtime of its own (ended with the stage); design resolution 320 x 480, content
  // scale 2.
  explicit TestStage(const Size& pixels = Size(640, 960));
  ~TestStage();
  TestStage(const TestStage&) = delete;
  TestStage& operator=(const TestStage&) = delete;

  Stage& stage() { return Stage::instance(); }
  // Runs the scene as the first one (or replaces the running one at the next frame).
  void run(Scene* scene);
  Scene* scene() const;
  // n frames of kDt.
  void step(int n = 1);
  // Frames enough to cover the seconds (rounded up).
  void advance(double seconds);

  // Touches in design points, as GameStage takes them.
  void down(const Vec2& at, int id = 0);
  void move(const Vec2& at, int id = 0);
  void up(const Vec2& at, int id = 0);
  void cancel(const Vec2& at, int id = 0);
  // A down and an up at the same point, both in the next frame (touch id 0).
  void tap(const Vec2& at);

  // The lifecycle: told to the app when one is set, else the stage's loop stops and starts.
  void setApp(App* a) { app = a; }
  void background();
  void foreground();

  // The wall clock.
  void setClock(double seconds);
  // The temp folder (ends with '/') holding "settings.db".
  const std::string& dataDir() const { return dir; }

 private:
  std::unique_ptr<Runtime> runtime;
  App* app = nullptr;
  std::string dir;
};

}  // namespace engine::testing
