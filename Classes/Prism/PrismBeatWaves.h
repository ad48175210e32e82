#pragma once
// The beat tables of the Prism music: seven lists of ascending times in seconds. Each list is
// one wave of falling rows; the waves are played in this order, then again from the first.
// They are made at build time from assets/prism/BGM_01.beats, the file the music is made from.
#include <vector>

class PrismBeatWaves {
 public:
  static constexpr int kCount = 7;
  // Copies of the seven tables, in order.
  static std::vector<std::vector<float>> all();
  // Where the music's phases start on the phase clock, in seconds: hell, heaven, and the
  // return to normal that restarts the clock.
  static float hellAt();
  static float heavenAt();
  static float cycle();
};
