#pragma once
// The beat tables of the Prism music: seven lists of ascending times in seconds. Each list is
// one wave of falling rows; the waves are played in this order, then again from the first.
#include <iterator>
#include <vector>

class PrismBeatWaves {
 public:
  static constexpr int kCount = 7;
  // Copies of the seven tables, in order.
  static std::vector<std::vector<float>> all();
};
