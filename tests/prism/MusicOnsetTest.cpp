// The Prism music as the mixer decodes it carries a beat on every time of the tables the game
// reads, and no beat where the tables have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Prism/PrismBeatWaves.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/files/FileSystem.h"

using engine::FileSystem;
using engine::SdlAudio;

namespace {

constexpr double kTolerance = 0.020;  // seconds between a table time and its onset

// Onsets of a decoded track: the loudness (peak of 1 ms blocks) jumps to at least twice what it
// was just before, above a third of the track's peak, which the bed under the beats stays below.
std::vector<double> onsets(const SdlAudio::Pcm& pcm) {
  const size_t block = static_cast<size_t>(pcm.rate / 1000);
  const size_t frames = pcm.samples.size() / pcm.channels;
  std::vector<int> env(frames / block, 0);
  for (size_t f = 0; f < env.size() * block; ++f) {
    int v = 0;
    for (int c = 0; c < pcm.channels; ++c) v += pcm.samples[f * pcm.channels + c];
    env[f / block] = std::max(env[f / block], std::abs(v / pcm.channels));
  }
  const int floor = *std::max_element(env.begin(), env.end()) / 3;
  std::vector<double> found;
  size_t last = 0;
  for (size_t i = 10; i < env.size(); ++i) {
    const int before = *std::max_element(env.begin() + (i - 10), env.begin() + (i - 2));
    if (env[i] > floor && env[i] > 2 * before && (found.empty() || i - last > 8)) {
      found.push_back(double(i * block) / pcm.rate);
      last = i;
    }
  }
  return found;
}

double nearest(const std::vector<double>& sorted, double t) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
  double best = 1e9;
  if (it != sorted.end()) best = *it - t;
  if (it != sorted.begin()) best = std::min(best, t - *(it - 1));
  return std::fabs(best);
}

TEST(PrismMusic, EveryTableTimeHasAnOnsetAndEveryOnsetATableTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  FileSystem::instance().reset();
  FileSystem::instance().setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/prism"});
  FileSystem::instance().setResolutionOrder({"resources-iphonehd"});
  auto audio = SdlAudio::create();
  ASSERT_NE(audio, nullptr);
  const SdlAudio::Pcm pcm = audio->decode("BGM_01.mp3");
  ASSERT_GT(pcm.rate, 0);
  audio.reset();
  FileSystem::instance().reset();

  std::vector<double> times;
  double longest = 0;
  for (const auto& wave : PrismBeatWaves::all())
    for (float t : wave) {
      times.push_back(t);
      longest = std::max(longest, double(t));
    }
  std::sort(times.begin(), times.end());
  const double length = double(pcm.samples.size() / pcm.channels) / pcm.rate;
  EXPECT_GE(length, longest) << "the piece ends before the last beat";

  const std::vector<double> found = onsets(pcm);
  ASSERT_FALSE(found.empty());
  int missing = 0;
  for (double t : times) {
    const double d = nearest(found, t);
    if (d > kTolerance && ++missing <= 10)
      ADD_FAILURE() << "no onset within 20 ms of " << t << " s (nearest " << d * 1000 << " ms)";
  }
  EXPECT_EQ(missing, 0) << "of " << times.size() << " table times";
  int stray = 0;
  for (double o : found) {
    const double d = nearest(times, o);
    if (d > kTolerance && ++stray <= 10)
      ADD_FAILURE() << "an onset at " << o << " s, no table time within 20 ms";
  }
  EXPECT_EQ(stray, 0) << "of " << found.size() << " onsets";
}

}  // namespace
