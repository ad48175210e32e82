// The Prism music carries a beat on every time of the tables the game reads (a time past the
// loop sounds that far into the next loop), and no beat where the tables have none; it loops
// where the phase clock starts again, so after three loops of play the beats heard and the
// phase changes seen still agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Prism/PrismBeatWaves.h"
#include "PrismFixture.h"
#include "engine/audio/openal/Mp3Decoder.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/files/FileSystem.h"

using engine::FileSystem;
using engine::OpenAlAudio;

namespace {

constexpr double kTolerance = 0.020;  // seconds between a table time and its onset
constexpr int kRate = 44100;

// Interleaved 16-bit sound.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Onsets of a sound: the loudness (peak of 1 ms blocks) jumps to at least twice what it was
// just before, above a third of the sound's peak, which the bed under the beats stays below.
std::vector<double> onsets(const Pcm& pcm) {
  const size_t block = static_cast<size_t>(pcm.rate / 1000);
  std::vector<int> env(pcm.frames() / block, 0);
  for (size_t f = 0; f < env.size() * block; ++f) {
    int v = 0;
    for (int c = 0; c < pcm.channels; ++c) v += pcm.samples[f * pcm.channels + c];
    env[f / block] = std::max(env[f / block], std::abs(v / pcm.channels));
  }
  std::vector<double> found;
  if (env.size() < 10) return found;
  const int floor = *std::max_element(env.begin(), env.end()) / 3;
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

// Every table time, within one loop of the music, ascending.
std::vector<double> beatTimes() {
  std::vector<double> times;
  const double cycle = PrismBeatWaves::cycle();
  for (const auto& wave : PrismBeatWaves::all())
    for (float t : wave) times.push_back(std::fmod(double(t), cycle));
  std::sort(times.begin(), times.end());
  return times;
}

// Every table time has an onset within the tolerance and every onset a table time; the
// failures, counted.
void expectOnsetsAreTheTable(const std::vector<double>& found, const std::vector<double>& times,
                             const std::string& where) {
  ASSERT_FALSE(found.empty()) << where;
  int missing = 0;
  for (double t : times) {
    const double d = nearest(found, t);
    if (d > kTolerance && ++missing <= 10)
      ADD_FAILURE() << where << ": no onset within 20 ms of " << t << " s (nearest " << d * 1000
                    << " ms)";
  }
  EXPECT_EQ(missing, 0) << where << ": of " << times.size() << " table times";
  int stray = 0;
  for (double o : found) {
    const double d = nearest(times, o);
    if (d > kTolerance && ++stray <= 10)
      ADD_FAILURE() << where << ": an onset at " << o << " s, no table time within 20 ms";
  }
  EXPECT_EQ(stray, 0) << where << ": of " << found.size() << " onsets";
}

}  // namespace

// The file itself: exactly one loop long, a beat on every table time.
TEST(PrismMusic, TheFileIsOneLoopWithABeatOnEveryTableTime) {
  FileSystem::instance().reset();
  FileSystem::instance().setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/prism"});
  FileSystem::instance().setResolutionOrder({"resources-iphonehd"});
  std::string bytes, error;
  ASSERT_TRUE(FileSystem::instance().readBytes("BGM_01.mp3", bytes));
  FileSystem::instance().reset();
  Pcm pcm;
  ASSERT_TRUE(engine::Mp3Decoder::decodeAll(bytes, pcm.samples, pcm.rate, pcm.channels, error))
      << error;
  ASSERT_EQ(pcm.rate, kRate);
  EXPECT_EQ(pcm.frames(), size_t(std::lround(PrismBeatWaves::cycle() * kRate)))
      << "the music does not loop where the phase clock starts again";
  expectOnsetsAreTheTable(onsets(pcm), beatTimes(), "BGM_01.mp3");
}

// Three loops and a little of the fourth of the game's own play, heard through the loopback
// device one frame of samples per frame. The game is kept alive by taking its falling dots
// away, so the mix is the music alone. Every loop has its beats on the table times, and at
// each phase change, the last one at the end of the third loop included, the music's clock
// (where its beats fall) and the phase clock (where the phase changed) differ by at most 20 ms.
TEST_F(PrismFixture, MusicAndPhasesAgreeAfterThreeLoops) {
  ASSERT_TRUE(stage.ok());
  auto loopback = OpenAlAudio::openLoopback();
  ASSERT_NE(loopback, nullptr);
  OpenAlAudio* audio = loopback.get();
  engine::Audio::setInstance(std::move(loopback));
  std::vector<float> mix;
  audio->setCapture([&mix](const float* s, int n) { mix.insert(mix.end(), s, s + 2 * n); });
  auto frame = [&] {
    stage.addClock(1.0 / 60);
    stage.step();
    audio->advance(1.0 / 60);
  };

  QMHelper::getInstance()->setHasShownTut(true);
  stage.run(PrismGame::createScene());
  game = stage.top<PrismGame>();
  ASSERT_NE(game, nullptr);
  // The scene plays "line.mp3" as it builds: silence it, so the first sound is the music's.
  audio->stopAllEffects();
  frame();
  stage.tap(engine::Vec2(160, 300));
  frame();
  ASSERT_TRUE(game->isStarted());

  const double cycle = PrismBeatWaves::cycle();
  struct Change {
    double at;  // seconds into the recording: the start of the frame that changed it
    int phase;
  };
  std::vector<Change> changes;
  int phase = game->getPhase();
  const int frames = static_cast<int>((3 * cycle + 2) * 60);
  for (int i = 0; i < frames; ++i) {
    clearEnemies();
    const double blockStart = double(mix.size() / 2) / kRate;
    frame();
    ASSERT_FALSE(game->isGameOver()) << "frame " << i;
    if (game->getPhase() != phase) {
      phase = game->getPhase();
      changes.push_back({blockStart, phase});
    }
  }
  audio->setCapture(nullptr);
  ASSERT_EQ(changes.size(), 9u) << "three loops of three phases";

  Pcm pcm;
  pcm.rate = kRate;
  pcm.channels = 2;
  pcm.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    pcm.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767));
  size_t first = 0;
  while (first < pcm.samples.size() && pcm.samples[first] == 0) ++first;
  ASSERT_LT(first, pcm.samples.size()) << "the run is silent";
  const double musicStart = double(first / 2) / kRate;

  const std::vector<double> times = beatTimes();
  const std::vector<double> found = onsets(pcm);
  // The beats of each whole loop, on the music's own clock.
  for (int loop = 0; loop < 3; ++loop) {
    std::vector<double> inLoop;
    const double from = musicStart + loop * cycle;
    for (double o : found)
      if (o >= from && o < from + cycle) inLoop.push_back(o - from);
    expectOnsetsAreTheTable(inLoop, times, "loop " + std::to_string(loop + 1));
  }

  // The music's clock near a time: where the beats within two seconds of it fall, against
  // where the table puts them.
  auto musicClockError = [&](double at) {
    double sum = 0;
    int n = 0;
    for (double o : found) {
      if (std::fabs(o - at) > 2) continue;
      const double intoMusic = o - musicStart;
      const double loopStart = std::floor((intoMusic + 0.05) / cycle) * cycle;
      const double t = intoMusic - loopStart;
      const double d = nearest(times, t);
      if (d > kTolerance) continue;
      // The table time it stands for: the nearer of t + d and t - d.
      const double table = nearest(times, t + d) < 1e-9 ? t + d : t - d;
      sum += intoMusic - (loopStart + table);
      ++n;
    }
    return n ? sum / n : 1e9;
  };
  const float starts[3] = {0.0f, PrismBeatWaves::hellAt(), PrismBeatWaves::heavenAt()};
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& c = changes[i];
    const int loop = static_cast<int>(i + 1) / 3;  // the third change ends the first loop
    const double phaseClockError = (c.at - musicStart) - (loop * cycle + starts[c.phase]);
    const double beatsError = musicClockError(c.at);
    EXPECT_LT(std::fabs(phaseClockError - beatsError), kTolerance)
        << "change " << i + 1 << " to phase " << c.phase << " at " << c.at
        << " s: the phase clock is " << phaseClockError * 1000 << " ms off the music's start, "
        << "the beats " << beatsError * 1000 << " ms";
  }
}
