#pragma once
// The Hoops suites' stage: 640 x 1136 pixels (320 x 568 points), the Hoops assets ahead of the
// shared ones, a fixed random seed drawn after the library's own seeding.
#include <string>

#include "support/GameStage.h"

class HoopsStage : public support::GameStage {
 public:
  explicit HoopsStage(engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", long seed = 12345)
      : support::GameStage(Setup::game("hoops", platform, language, seed)) {}
};
