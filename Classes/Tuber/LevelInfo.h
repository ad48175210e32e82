#pragma once
// One row of the Tuber level table.

struct LevelInfo {
  // The score at which play moves on to the next row.
  int scoreRequired = 0;
  // Seconds a vegetable takes to fly in (and the one before it to fly out).
  float flyingDuration = 0;
  // Seconds the player has to answer.
  float timeLimit = 0;
};
