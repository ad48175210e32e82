#pragma once
// A stage for the Tuber suites: a headless GL surface of 640 x 1136 pixels (320 x 568 points),
// the Tuber game's published assets ahead of the shared ones, a recording audio backend, the
// bridge's envelopes kept in order, settings in a temp folder, a settable clock, fixed dt 1/60,
// and the platform and language under test.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/device/Device.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
class Host;
}

class TuberStage {
 public:
  static constexpr double kClock = 1700000000.0;

  explicit TuberStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en");
  ~TuberStage();

  void run(engine::Scene* scene);
  void step(int frames = 1);
  // Frames enough to cover the seconds.
  void advance(double seconds);
  void tap(const engine::Vec2& at);
  // A tap on the middle of a node.
  void tapNode(engine::Node* node);
  // Moves the wall clock on by the seconds (without stepping).
  void addClock(double seconds);

  template <class T>
  T* top() const {
    engine::Scene* scene = runningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<T*>(scene->getChildAt(0));
  }
  template <class T>
  T* waitFor(int maxFrames = 120) {
    for (int i = 0; i <= maxFrames; ++i) {
      if (T* t = top<T>()) return t;
      step();
    }
    return nullptr;
  }
  engine::Scene* runningScene() const;

  engine::RecorderAudio& audio() const { return *recorder; }
  int effectCount(const std::string& file) const;
  const std::vector<std::string>& sent() const { return envelopes; }
  std::vector<std::string> sentNames() const;
  void clearSent() { envelopes.clear(); }
  // A reply from the app side, as JSON text.
  void reply(const std::string& json);
  bool loggedLine(const std::string& text) const;
  // The running scene drawn off screen: saved as a PNG in the suite's build folder, or one
  // pixel at a design point.
  bool shot(const std::string& name) const;
  engine::Color4B probe(const engine::Vec2& at) const;

 private:
  std::unique_ptr<engine::Host> host;
  engine::RecorderAudio* recorder = nullptr;
  std::vector<std::string> envelopes;
  std::vector<std::string> logLines;
  std::string dir;
  double clock = kClock;
};

// Every node under root (root included) of type T.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
  if (!root) return;
  if (T* t = dynamic_cast<T*>(root)) out.push_back(t);
  for (engine::Node* child : root->getChildren()) collect(child, out);
}
