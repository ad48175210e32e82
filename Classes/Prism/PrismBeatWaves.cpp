/*
 * Hands out the beat tables and phase times of the generated data; each table is copied into a
 * vector of its own, so callers may change theirs.
 */
#include "Prism/PrismBeatWaves.h"

namespace {
#include "Prism/PrismBeatData.inc"
static_assert(kWaveCount == PrismBeatWaves::kCount, "BGM_01.beats holds seven tables");
}  // namespace

std::vector<std::vector<float>> PrismBeatWaves::all() {
  std::vector<std::vector<float>> waves;
  waves.reserve(kCount);
  for (int i = 0; i < kCount; ++i) waves.emplace_back(kWaves[i], kWaves[i] + kWaveSizes[i]);
  return waves;
}

float PrismBeatWaves::hellAt() { return kHellAt; }
float PrismBeatWaves::heavenAt() { return kHeavenAt; }
float PrismBeatWaves::cycle() { return kCycle; }
