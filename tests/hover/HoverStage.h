#pragma once
// The Hover suites' stage: the shared published assets only, 640 x 1136 pixels (320 x 568
// points), the game library's service left alone, a fixed random seed.
#include <string>

#include "support/GameStage.h"

class HoverStage : public support::GameStage {
 public:
  explicit HoverStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", long seed = 12345)
      : support::GameStage(setup(platform, language, seed)) {}

 private:
  static Setup setup(engine::Platform platform, const std::string& language, long seed) {
    Setup s = Setup::game("hover", platform, language, seed);
    s.folders.clear();
    s.service = Service::Untouched;
    return s;
  }
};
