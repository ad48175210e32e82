// A process that exits while its GL thread draws, as an Android app's may: main makes the
// runtime (never ended, as the glue does), a thread of its own runs the glue's frames with
// touches and sounds in every one, and main returns once frames are flowing. The exit handlers
// then run under the drawing thread; nothing a frame uses may be destroyed by them (the
// sanitizer build reports a use after free otherwise). Exits 0 when the frames ran.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/draw/Sprite.h"
#include "engine/host/App.h"
#include "engine/host/AppGlue.h"
#include "engine/host/egl/EglHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

namespace {

std::atomic<int> frames{0};

// Takes every touch and plays a sound in every frame.
class Busy : public engine::Layer {
 public:
  static Busy* create() {
    auto* b = new Busy();
    b->init();
    b->autorelease();
    return b;
  }
  bool init() override {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
  }
  bool onTouchBegan(engine::Touch*) override { return true; }
  void update(float) override {
    engine::Audio::instance().playEffect("tap.mp3");
    addChild(engine::Sprite::create());
    if (getChildrenCount() > 8) removeAllChildren();
  }
};

class BusyApp : public engine::App {
 public:
  bool launch() override {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Busy::create());
    engine::Stage::instance().runWithScene(scene);
    return true;
  }
  void enterBackground() override {}
  void enterForeground() override {}
};

// The GL thread: a context of its own, then frames until the process ends.
void drawForever() {
  auto host = std::make_unique<engine::EglHost>();
  if (!host->open(64, 96, "")) {
    std::fprintf(stderr, "exit_while_drawing: no headless GL context\n");
    std::_Exit(2);
  }
  engine::AppGlue& glue = engine::AppGlue::instance();
  glue.setFixedDt(1.0f / 60);
  glue.surfaceCreated();
  glue.surfaceChanged(64, 96);
  for (int i = 0;; ++i) {
    glue.touches(i % 2 ? engine::AppGlue::TouchKind::Ended : engine::AppGlue::TouchKind::Began,
                 {{1, 10.0f + (float)(i % 40), 20.0f}});
    glue.drawFrame();
    host->present();
    ++frames;
  }
}

}  // namespace

int main() {
  // As the Android glue: made once, never ended, so exit handlers leave it alone.
  new engine::Runtime();
  engine::Audio::setInstance(std::make_unique<engine::RecorderAudio>());
  engine::AppGlue::instance().setApp(&engine::Runtime::get().part<BusyApp>());
  std::thread(drawForever).detach();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (frames < 30 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (frames < 30) {
    std::fprintf(stderr, "exit_while_drawing: only %d frames in 20 s\n", frames.load());
    return 1;
  }
  std::printf("exit_while_drawing: exiting after %d frames, the GL thread still drawing\n",
              frames.load());
  return 0;
}
