#pragma once
// One row of the Nebula level table.
struct NLevelInfo {
  int scoreToNext = 0;      // the score at which the next level begins
  int maxShips = 0;         // UFOs are added while the field holds fewer ships (rockets included)
  int maxGems = 0;          // gems are added while the field holds fewer gems
  float extraSpeedMax = 0;  // a new UFO's base speed gains up to this much
};
