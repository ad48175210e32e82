#pragma once
// A stage for the Prism suites: a headless GL surface of 640 x 1136 pixels (320 x 568 points),
// the published assets, a recording audio backend, the bridge's envelopes kept in order,
// settings in a temp folder, a fixed clock, fixed dt 1/60 and a fixed random seed.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"

namespace engine {
class Host;
}

class PrismStage {
 public:
  explicit PrismStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", long seed = 12345);
  ~PrismStage();
  bool ok() const { return glReady; }

  // Runs the scene as the first scene (no transition).
  void run(engine::Scene* scene);
  void step(int frames = 1);
  // A whole tap at a point in design points; handled at the next step.
  void tap(const engine::Vec2& at);
  // One touch phase for touch id; handled at the next step.
  void down(int id, const engine::Vec2& at);
  void up(int id, const engine::Vec2& at);
  void cancel(int id, const engine::Vec2& at);
  // Draws every frame from now on (off by default: the suites that probe pixels turn it on).
  void enableDrawing();
  // The last frame's pixel at a point in design points (RGBA); zeros without GL.
  engine::Color4B pixel(const engine::Vec2& at) const;
  // Saves the last frame drawn as a PNG (for looking at); false without GL.
  bool shot(const std::string& path) const;
  // The wall clock, in seconds.
  void setClock(double seconds);
  // Steps until the running scene's first child is a T (fades included); null after maxFrames.
  template <class T>
  T* waitFor(int maxFrames = 120) {
    for (int i = 0; i <= maxFrames; ++i) {
      if (T* t = top<T>()) return t;
      step();
    }
    return nullptr;
  }
  template <class T>
  T* top() const {
    engine::Scene* scene = runningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<T*>(scene->getChildAt(0));
  }
  engine::Scene* runningScene() const;

  engine::RecorderAudio& audio() const { return *recorder; }
  // Envelopes sent so far, exactly as the app side gets them.
  const std::vector<std::string>& sent() const { return envelopes; }
  // The names of the messages sent so far, in order.
  std::vector<std::string> sentNames() const;
  void clearSent() { envelopes.clear(); }
  // Lines logged so far.
  const std::vector<std::string>& logged() const { return logLines; }
  bool loggedLine(const std::string& text) const;

  const std::string& dataDir() const { return dir; }

 private:
  std::unique_ptr<engine::Host> host;
  bool glReady = false;
  engine::RecorderAudio* recorder = nullptr;
  std::vector<std::string> envelopes;
  std::vector<std::string> logLines;
  std::string dir;
};
