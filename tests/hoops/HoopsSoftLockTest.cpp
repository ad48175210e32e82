// A soak of the Hoops game through the host (random touches, replies, some of them garbage)
// that once left the screen plain blue for good: the dot flung upward rose for ever above the
// screen, no panel came and no advert was asked for. Every run must end in the panel.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "support/Files.h"

using support::quoted;
using support::readFile;

using namespace engine;

TEST(HoopsSoftLock, TheSoakEndsInThePanelAndAsksForTheAdvert) {
  const std::string dir = std::string(SCENARIO_OUT) + "/hoops-softlock";
  const std::string fixtures = SCENARIO_FIXTURES;
  ASSERT_EQ(std::system(("rm -rf " + quoted(dir) + " && mkdir -p " + quoted(dir)).c_str()), 0);
  const std::string cmd = "cd " + quoted(dir) + " && timeout 300 " + quoted(ARCADE_HOST) +
                          " --headless --game hoops --frames 3000 --input " +
                          quoted(fixtures + "/hoops-softlock.txt") + " --bridge-replies " +
                          quoted(fixtures + "/replies.txt") +
                          " --clock 1767225600000 --platform ios --out " + quoted(dir) +
                          " --bridge-log " + quoted(dir + "/bridge.log") + " --data-dir " +
                          quoted(dir + "/data") + " > " + quoted(dir + "/host.txt") + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string output = readFile(dir + "/host.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  // The panel asks for the advert once, as soon as it is built.
  const std::string log = readFile(dir + "/bridge.log");
  const std::string ads =
      R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})";
  const size_t first = log.find(ads);
  ASSERT_NE(first, std::string::npos) << log << output;
  EXPECT_EQ(log.find(ads, first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("reportScore"), std::string::npos) << log;

  // The last screenshot is the panel over the dimmed sky, not the plain sky.
  std::string bytes;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Image::readFile(dir + "/r3000.png", bytes) &&
              Image::decode(bytes, "r3000.png", px, w, h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 1136);
  const Color4B sky(20, 29, 54, 255);
  const Color4B corner(px[16], px[17], px[18], px[19]);
  EXPECT_LT(corner.b, 35) << "the sky is not dimmed: " << (int)corner.r << "," << (int)corner.g
                          << "," << (int)corner.b;
  size_t drawn = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const Color4B p(px[i], px[i + 1], px[i + 2], px[i + 3]);
    if (p != sky && p != corner) ++drawn;
  }
  EXPECT_GT(drawn, px.size() / 4 / 20) << "little but sky on the screen";
}
