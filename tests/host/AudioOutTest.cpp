// `arcade --audio-out`: the host's loopback mix, one frame of samples per frame. A tap's sound
// starts in the frame of the tap, and a run's WAV is the same file every time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"

using support::quoted;
using support::readFile;

namespace {

constexpr int Frame = 735;  // stereo frames of sound per 1/60 s frame

// Runs Hover headless for frames with the script; the WAV's bytes ("" when the run failed).
std::string runHover(const std::string& name, const std::string& script, int frames) {
  const std::string dir = std::string(SCENARIO_OUT) + "/audio-out/" + name;
  EXPECT_EQ(std::system(("rm -rf " + quoted(dir) + " && mkdir -p " + quoted(dir)).c_str()), 0);
  std::ofstream(dir + "/in.txt") << script;
  const std::string cmd = "cd " + quoted(dir) + " && timeout 300 " + quoted(ARCADE_HOST) +
                          " --headless --game hover --clock 1767225600000 --frames " +
                          std::to_string(frames) + " --input in.txt --out . --audio-out " +
                          quoted(dir + "/run.wav") + " > host.txt 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir + "/host.txt");
  return readFile(dir + "/run.wav");
}

// The 16-bit samples after the 44-byte header.
std::vector<int16_t> samples(const std::string& wav) {
  std::vector<int16_t> s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
  if (!s.empty()) std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
  return s;
}

}  // namespace

TEST(AudioOut, ATapsSoundStartsInItsFrameAndRunsRepeatExactly) {
  // Play at frame 30 (the blade starts with the first touch of the game); turns after.
  const std::string base = "30 tap 160 274\n110 tap 300 100\n";
  const int tapFrame = 150, frames = 170;
  const std::string withTap = base + std::to_string(tapFrame) + " tap 300 100\n";
  const std::string a = runHover("tap", withTap, frames);
  const std::string b = runHover("tap-again", withTap, frames);
  const std::string none = runHover("no-tap", base, frames);

  // The header: 44100 Hz, 2 channels, 16 bits, and exactly one frame of samples per frame.
  ASSERT_GE(a.size(), 44u);
  EXPECT_EQ(a.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(a.compare(8, 4, "WAVE"), 0);
  uint32_t rate = 0, bytes = 0;
  std::memcpy(&rate, a.data() + 24, 4);
  std::memcpy(&bytes, a.data() + 40, 4);
  EXPECT_EQ(rate, 44100u);
  EXPECT_EQ(bytes, uint32_t(frames) * Frame * 2 * 2);
  EXPECT_TRUE(a == b) << "two runs of one script wrote different WAV files";

  const std::vector<int16_t> tapped = samples(a), quiet = samples(none);
  ASSERT_EQ(tapped.size(), quiet.size());
  int loud = 0;
  for (int16_t v : tapped) loud = std::max(loud, std::abs(int(v)));
  EXPECT_GT(loud, 1000) << "the run is silent";
  size_t first = tapped.size();
  for (size_t i = 0; i < tapped.size(); ++i)
    if (tapped[i] != quiet[i]) {
      first = i;
      break;
    }
  ASSERT_LT(first, tapped.size()) << "the tap made no sound";
  // Frame n's samples are [(n - 1) * 735, n * 735).
  EXPECT_EQ(first / 2 / Frame + 1, size_t(tapFrame)) << "sample " << first / 2;
}
