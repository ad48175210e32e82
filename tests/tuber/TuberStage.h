#pragma once
// The Tuber suites' stage: 640 x 1136 pixels (320 x 568 points), the Tuber assets ahead of the
// shared ones, a wall clock that runs with the frames, the library's texts loaded for the
// stage's language and the generator left to the game's own seeding.
#include <string>
#include <vector>

#include "support/GameStage.h"

class TuberStage : public support::GameStage {
 public:
  // drawing: every frame is drawn (the last one can be read back), as the host draws them.
  explicit TuberStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", bool drawing = false)
      : support::GameStage(setup(platform, language, drawing)) {}

  // The running scene drawn off screen and saved as a PNG in the suite's build folder.
  bool shot(const std::string& name) const {
    return support::GameStage::shot(std::string(TUBER_SHOT_DIR) + "/" + name);
  }

 private:
  static Setup setup(engine::Platform platform, const std::string& language, bool drawing) {
    Setup s = Setup::game("tuber", platform, language);
    s.drawFrames = drawing;
    s.clockRuns = true;
    s.service = Service::TextsLoaded;
    s.seed.reset();
    return s;
  }
};

// Every node under root (root included) of type T.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
  if (!root) return;
  if (T* t = dynamic_cast<T*>(root)) out.push_back(t);
  for (engine::Node* child : root->getChildren()) collect(child, out);
}
