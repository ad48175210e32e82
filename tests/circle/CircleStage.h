#pragma once
// A stage for the Circle suites: a headless GL surface of 640 x 1136 pixels (320 x 568 points),
// the published assets under the game's search paths (behind a folder
// of chunk files a suite may write), a recording audio backend, the bridge's envelopes kept in order,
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

class CircleStage {
 public:
  explicit CircleStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", long seed = 12345);
  ~CircleStage();
  bool ok() const { return glReady; }

  // Runs the scene as the first scene (no transition).
  void run(engine::Scene* scene);
  void step(int frames = 1);
  // Steps for the seconds at 60 frames a second.
  void advance(float seconds);
  // Every chunk name the game reads gets this scene file (ahead of the published chunks).
  void writeChunks(const std::string& json);
  // A whole tap at a point in design points; handled at the next step.
  void tap(const engine::Vec2& at);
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

  // Draws the running scene off screen into a PNG; false when nothing could be drawn.
  bool shot(const std::string& path) const;
  // The colour drawn at a design point of the running scene.
  engine::Color4B probe(const engine::Vec2& at) const;

 private:
  std::unique_ptr<engine::Host> host;
  bool glReady = false;
  engine::RecorderAudio* recorder = nullptr;
  std::vector<std::string> envelopes;
  std::vector<std::string> logLines;
  std::string dir;
  std::string chunkDir;
};
