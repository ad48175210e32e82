// Text as a phone draws it: the library's fonts come from its asset source alone. The host runs
// Tightrope (score and BEST in the system font) and Prism (its score) with the machine's font
// folders hidden behind an empty tmpfs, in a mount namespace of its own, and the labels are
// still drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/text/FontCache.h"
#include "support/Files.h"

using support::quoted;
using support::readFile;

using namespace engine;

namespace {

int shell(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The font folders a Debian machine has; each that exists is covered by an empty tmpfs.
const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

std::string hideFonts() {
  std::string cmd;
  for (const char* f : kFontFolders)
    cmd += std::string("if [ -d ") + f + " ]; then mount -t tmpfs none " + f +
           " && [ -z \"$(ls -A " + f + ")\" ] || exit 90; fi; ";
  return cmd;
}

bool canHideFonts() {
  return shell("unshare -rm sh -c " + quoted(hideFonts()) + " 2>/dev/null") == 0;
}

struct Box {
  int x0, y0, x1, y1;  // pixels from the top left, end exclusive
};

// Pixels of the box whose red, green and blue are all above the floor.
int brightPixels(const std::vector<uint8_t>& px, int w, const Box& b, int floor) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      n += p[0] > floor && p[1] > floor && p[2] > floor;
    }
  return n;
}

}  // namespace

TEST(FontsFromAssets, TheSystemAndFallbackFontsResolveInsideTheAssets) {
  FileSystem& files = FileSystem::instance();
  const auto saved = files.getSearchPaths();
  files.setSearchPaths({ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  FontCache& cache = FontCache::instance();
  cache.clear();
  const std::string publish = std::string(ARCADE_PUBLISH_DIR) + "/";
  const std::string system = cache.resolve(cache.systemFont());
  const std::string fallback = cache.resolve(cache.fallbackFont());
  EXPECT_EQ(system.rfind(publish, 0), 0u) << "the system font is read from " << system;
  EXPECT_EQ(fallback.rfind(publish, 0), 0u) << "the CJK fallback is read from " << fallback;
  files.setSearchPaths(saved);
  cache.clear();
}

TEST(FontsFromAssets, TightropeAndPrismDrawTheirLabelsWithNoFontFolderOfTheMachine) {
  if (!canHideFonts())
    GTEST_SKIP() << "no mount namespace here (unshare -rm): the font folders cannot be hidden";
  struct Case {
    const char* game;
    const char* script;
    std::vector<Box> labels;
    int floor;  // a label pixel is brighter than this in every channel; nothing else there is
  } cases[] = {
      // The score bar (black at 150 over white) holds "0" (60 points) and "BEST:0" (30).
      {"tightrope", "5 shot s.png\n", {{280, 50, 360, 140}, {200, 155, 440, 200}}, 180},
      // The score, white, at the top of the beam; two taps end the guide and start the music.
      {"prism",
       "60 tap 160 200\n90 tap 160 200\n200 tap 160 200\n260 tap 160 200\n400 shot s.png\n",
       {{270, 55, 370, 140}},
       230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    const std::string dir = std::string(SCENARIO_OUT) + "/fonts-" + c.game;
    ASSERT_EQ(shell("rm -rf " + quoted(dir) + " && mkdir -p " + quoted(dir)), 0);
    std::ofstream(dir + "/in.txt") << c.script;
    const std::string host = std::string("env SDL_AUDIODRIVER=dummy ") + quoted(ARCADE_HOST) +
                             " --headless --clock 1767225600000 --game " + c.game +
                             " --input in.txt --out .";
    const int status = shell("cd " + quoted(dir) + " && unshare -rm sh -c " +
                             quoted(hideFonts() + "exec " + host) + " > host.txt 2>&1");
    const std::string log = readFile(dir + "/host.txt");
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("font file not found"), std::string::npos) << log;

    std::string bytes;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readFile(dir + "/s.png", bytes) && Image::decode(bytes, "s.png", px, w, h));
    ASSERT_EQ(w, 640);
    for (const Box& b : c.labels)
      EXPECT_GT(brightPixels(px, w, b, c.floor), 200)
          << "no label drawn in " << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1 << "; "
          << dir << "/s.png\n"
          << log;
  }
}
