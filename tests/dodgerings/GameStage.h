#pragma once
// A stage for the game suites (DodgeRings, Tightrope): a headless GL surface of 640 x 1136
// pixels (320 x 568 points) that draws every frame, the game's published assets ahead of the
// shared ones, a recording audio backend, the bridge's envelopes in order, settings and the
// writable folder in a temp folder, a fixed clock, fixed dt 1/60 and a fixed random seed set
// after the library's own seeding.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Math.h"
#include "engine/device/Device.h"
#include "engine/event/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {
class Host;
}

class GameStage {
 public:
  explicit GameStage(const std::string& game, engine::Platform platform = engine::Platform::Android,
                     const std::string& language = "en", long seed = 4242);
  ~GameStage();
  bool ok() const { return glReady; }

  void run(engine::Scene* scene);
  void step(int frames = 1);
  void down(const engine::Vec2& at, int id = 0);
  void move(const engine::Vec2& at, int id = 0);
  void up(const engine::Vec2& at, int id = 0);
  void cancel(const engine::Vec2& at, int id = 0);
  void tap(const engine::Vec2& at);

  // The running scene's first child as a T, or null.
  template <class T>
  T* top() const {
    engine::Scene* scene = runningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<T*>(scene->getChildAt(0));
  }
  engine::Scene* runningScene() const;

  engine::RecorderAudio& audio() const { return *recorder; }
  const std::vector<std::string>& sent() const { return envelopes; }
  std::vector<std::string> sentNames() const;
  void clearSent() { envelopes.clear(); }
  bool loggedLine(const std::string& text) const;
  const std::string& dataDir() const { return dir; }
  // Saves the last frame drawn as a PNG (for looking at); false without GL.
  bool shot(const std::string& path) const;

 private:
  std::unique_ptr<engine::Host> host;
  bool glReady = false;
  engine::RecorderAudio* recorder = nullptr;
  std::vector<std::string> envelopes;
  std::vector<std::string> logLines;
  std::string dir;
};
