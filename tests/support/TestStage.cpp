/*
 * Drives the Stage in a runtime of its own, with no surface or renderer set up here. The
 * constructor fixes the sizes, frame interval and clock, and points settings and writable files at
 * a temp folder. A test then runs a scene, injects touches and steps frames by hand.
 */
#include "support/TestStage.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Ref.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/host/App.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace support {

TestStage::TestStage(const Size& pixels) : runtime(std::make_unique<Runtime>()) {
  // Only what differs from the fresh runtime's start is set.
  Stage& s = Stage::instance();
  s.setDesignResolution(Size(320, 480));
  s.setViewSize(pixels);
  s.setContentScale(2);
  s.setFrameInterval(kDt);
  // Time stands still at this value; step() does not move it, so a test that needs a later time
  // calls setClock().
  Device::setFixedClock(kClock);
  char tmpl[] = "/tmp/stage-test-XXXXXX";
  char* made = mkdtemp(tmpl);
  dir = made ? std::string(made) + "/" : std::string("/tmp/");
  FileSystem::instance().setWritableDir(dir);
  Settings::instance().open(dir);
}

TestStage::~TestStage() {
  // Every service ends with the runtime, the store before its folder goes.
  runtime.reset();
  // The prefix check guards the fallback: when mkdtemp failed, dir is plain "/tmp/", which must
  // not be deleted.
  if (dir.size() > 5 && dir.rfind("/tmp/stage-test-", 0) == 0) {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
  }
}

void TestStage::run(Scene* scene) {
  Stage::instance().runWithScene(scene);
  // Releases what was autoreleased while the scene was built, so from here on an object lives only
  // if something retains it.
  AutoreleasePool::instance().drain();
}

Scene* TestStage::scene() const { return Stage::instance().getRunningScene(); }

void TestStage::step(int n) {
  for (int i = 0; i < n; ++i) Stage::instance().step(kDt);
}

// Rounds up to whole frames: 0.25 s is 15 frames, and 0.26 s, at 15.6, is 16.
void TestStage::advance(double seconds) { step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

void TestStage::down(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Began, id, at);
}
void TestStage::move(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Moved, id, at);
}
void TestStage::up(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Ended, id, at);
}
void TestStage::cancel(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Cancelled, id, at);
}

void TestStage::tap(const Vec2& at) {
  down(at);
  up(at);
}

// With an app set, the change goes through it; without one, only the Stage's loop is stopped, and
// foreground() mirrors the same choice.
void TestStage::background() {
  if (app)
    app->enterBackground();
  else
    Stage::instance().stopLoop();
}

void TestStage::foreground() {
  if (app)
    app->enterForeground();
  else
    Stage::instance().startLoop();
}

void TestStage::setClock(double seconds) { Device::setFixedClock(seconds); }

}  // namespace support
