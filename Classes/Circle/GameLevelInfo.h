#pragma once
// One row of the Circle game's level table: the score that passes the level and the turning
// bonus (degrees per second) it gives.
struct GameLevelInfo {
  int threshold = 0;
  float bonus = 0;
};
