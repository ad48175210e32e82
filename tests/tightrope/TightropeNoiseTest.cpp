// Tightrope's path probes read the frame just drawn, before it is shown: a host that fills the
// frame buffer with noise after each present (as a phone's back buffer may hold anything after a
// swap) sees the same run, frame for frame: the same screenshots, the same end, the same store
// and bridge log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/Files.h"

using support::quoted;
using support::readFile;

using namespace engine;

namespace {

// The dot turns red once the run is over: pixels of that red in a screenshot.
int redPixels(const std::string& png) {
  std::string bytes;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!Image::readFile(png, bytes) || !Image::decode(bytes, png, px, w, h)) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    n += px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60;
  return n;
}

}  // namespace

TEST(TightropeUnderNoise, PlaysAndEndsExactlyAsWithoutNoiseInTheShownFrames) {
  // A finger on the pad from frame 10, swaying, until the path turns away from the dot.
  std::string script = "10 down 0 160 129\n";
  for (int f = 20; f <= 400; f += 10)
    script +=
        std::to_string(f) + " move 0 " + std::to_string(160 + ((f / 10) % 5 - 2) * 6) + " 129\n";
  for (int f = 5; f <= 400; f += 5)
    script += std::to_string(f) + " shot f" + std::to_string(f) + ".png\n";
  struct Run {
    const char* name;
    const char* extra;
    std::string bridge, host;
    int deathShot = 0;
  } runs[] = {{"plain", "", "", "", 0}, {"noise", " --present-noise", "", "", 0}};
  const std::string root = std::string(SCENARIO_OUT) + "/tightrope-noise";
  ASSERT_EQ(std::system(("rm -rf " + quoted(root) + " && mkdir -p " + quoted(root)).c_str()), 0);
  std::ofstream(root + "/in.txt") << script;
  for (Run& r : runs) {
    const std::string dir = root + "/" + r.name;
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + quoted(ARCADE_HOST) +
                            " --headless --clock 1767225600000 --game tightrope --size 320x568"
                            " --frames 400 --input " +
                            quoted(root + "/in.txt") + " --out " + quoted(dir) + " --bridge-log " +
                            quoted(dir + "/bridge.log") + r.extra + " > " + quoted(dir + ".txt") +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    r.host = readFile(dir + ".txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.host;
    r.bridge = readFile(dir + "/bridge.log");
    for (int f = 5; f <= 400 && !r.deathShot; f += 5)
      if (redPixels(dir + "/f" + std::to_string(f) + ".png") > 20) r.deathShot = f;
  }
  EXPECT_NE(runs[1].host.find("noise in the frame buffer after each present"), std::string::npos)
      << runs[1].host;
  ASSERT_GT(runs[0].deathShot, 10) << "the plain run must play, then end: " << root;
  EXPECT_EQ(runs[1].deathShot, runs[0].deathShot) << "the run ends at another frame under noise";
  EXPECT_EQ(runs[1].bridge, runs[0].bridge);
  std::vector<int> differ;
  for (int f = 5; f <= 400; f += 5) {
    const std::string name = "/f" + std::to_string(f) + ".png";
    if (readFile(root + "/noise" + name) != readFile(root + "/plain" + name)) differ.push_back(f);
  }
  EXPECT_TRUE(differ.empty()) << differ.size() << " screenshot(s) differ, the first at frame "
                              << (differ.empty() ? 0 : differ[0]) << ": " << root
                              << "/{plain,noise}/f*.png";
  std::printf("the plain run ends by frame %d, the noisy one by frame %d\n", runs[0].deathShot,
              runs[1].deathShot);
}
