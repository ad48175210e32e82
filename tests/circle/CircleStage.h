#pragma once
// The shared game stage set up for the Circle suites: the game's own published folder ahead of
// the Prism game's (the about screen leads there) and the shared one, behind a folder of chunk
// files a suite may write.
#include <string>

#include "support/GameStage.h"

class CircleStage : public support::GameStage {
 public:
  explicit CircleStage(engine::Platform platform = engine::Platform::Android,
                       const std::string& language = "en", long seed = 12345);

  // Every chunk name the game reads gets this scene file (ahead of the published chunks).
  void writeChunks(const std::string& json);

 private:
  std::string chunkDir;
};
