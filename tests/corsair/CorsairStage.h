#pragma once
// The Corsair suites' stage: 640 x 1136 pixels (320 x 568 points), a fixture folder ahead of
// the Corsair assets and the shared ones, the texts loaded, the first ship owned as the start-up
// leaves it, and the ship catalogue open to the cases (put back when the stage closes).
#include <string>
#include <vector>

#include "Shared/ShipInfo.h"
#include "support/GameStage.h"

class CorsairStage : public support::GameStage {
 public:
  explicit CorsairStage(engine::Platform platform = engine::Platform::Android,
                        const std::string& language = "en");
  ~CorsairStage();

  // Writes a file into the fixture folder (scene files of the cases).
  void writeFile(const std::string& name, const std::string& text);
  // The catalogue the library holds.
  std::vector<ShipInfo>& ships();

 private:
  std::vector<ShipInfo> builtInShips;
};
