#pragma once
// The Pinpoint suites' stage: 640 x 1136 pixels (320 x 568 points), the Pinpoint assets ahead of
// the shared ones, a fixed random seed drawn after the library's own seeding.
#include <string>

#include "support/GameStage.h"

class PinpointStage : public support::GameStage {
 public:
  explicit PinpointStage(engine::Platform platform = engine::Platform::Android,
                         const std::string& language = "en", long seed = 12345)
      : support::GameStage(Setup::game("pinpoint", platform, language, seed)) {}
};
