#pragma once
// The Endure suites' stage: 640 pixels wide (320 x 568 points at the default height of 1136
// pixels), the Endure assets ahead of the shared ones, the library's texts loaded for the
// stage's language, then a fixed random seed.
#include <string>

#include "support/GameStage.h"

class EndureStage : public support::GameStage {
 public:
  explicit EndureStage(engine::Platform platform = engine::Platform::Android,
                       const std::string& language = "en", long seed = 12345,
                       int pixelHeight = 1136)
      : support::GameStage(setup(platform, language, seed, pixelHeight)) {}

 private:
  static Setup setup(engine::Platform platform, const std::string& language, long seed,
                     int pixelHeight) {
    Setup s = Setup::game("endure", platform, language, seed);
    s.pixelHeight = pixelHeight;
    s.service = Service::TextsLoaded;
    return s;
  }
};
