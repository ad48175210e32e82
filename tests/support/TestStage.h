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

namespace support {

class TestStage {
 public:
  static constexpr float kDt = 1.0f / 60;
  // 2026-01-01 00:00:00 UTC.
  static constexpr double kClock = 1767225600.0;

  // A fresh runtime of its own (ended with the stage); design resolution 320 x 480, content
  // scale 2.
  explicit TestStage(const engine::Size& pixels = engine::Size(640, 960));
  ~TestStage();
  TestStage(const TestStage&) = delete;
  TestStage& operator=(const TestStage&) = delete;

  engine::Stage& stage() { return engine::Stage::instance(); }
  // Runs the scene as the first one (or replaces the running one at the next frame).
  void run(engine::Scene* scene);
  engine::Scene* scene() const;
  // n frames of kDt.
  void step(int n = 1);
  // Frames enough to cover the seconds (rounded up).
  void advance(double seconds);

  // Touches in design points, as GameStage takes them.
  void down(const engine::Vec2& at, int id = 0);
  void move(const engine::Vec2& at, int id = 0);
  void up(const engine::Vec2& at, int id = 0);
  void cancel(const engine::Vec2& at, int id = 0);
  // A down and an up at the same point, both in the next frame (touch id 0).
  void tap(const engine::Vec2& at);

  // The lifecycle: told to the app when one is set, else the stage's loop stops and starts.
  void setApp(engine::App* a) { app = a; }
  void background();
  void foreground();

  // The wall clock.
  void setClock(double seconds);
  // The temp folder (ends with '/') holding "settings.db".
  const std::string& dataDir() const { return dir; }

 private:
  std::unique_ptr<engine::Runtime> runtime;
  engine::App* app = nullptr;
  std::string dir;
};

}  // namespace support
