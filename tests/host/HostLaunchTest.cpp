// The desktop host as a player starts it: the library's own start-up (the Hover title), --game,
// the engine demo, the bridge log, canned and scripted replies, and a headless run that ends by
// itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "GameList.h"
#include "Hover/HoverBackdrop.h"
#include "engine/base/Math.h"
#include "engine/render/Image.h"
#include "support/Files.h"

using support::quoted;
using support::readFile;
using support::readLines;
using support::writeFile;

using namespace engine;

namespace {

struct HostRun {
  int status = -1;
  std::string output;                  // the host's stdout and stderr
  std::vector<std::string> envelopes;  // the bridge log
};

// Runs arcade headless in a fresh folder with the script ("" for none) and replies file ("" for
// none); the folder holds the screenshots.
HostRun runArcade(const std::string& dir, std::vector<std::string> args, const std::string& script,
                  const std::string& replies) {
  EXPECT_EQ(std::system(("rm -rf " + quoted(dir) + " && mkdir -p " + quoted(dir)).c_str()), 0);
  if (!script.empty()) {
    writeFile(dir + "/in.txt", script);
    args.insert(args.end(), {"--input", dir + "/in.txt"});
  }
  if (!replies.empty()) {
    writeFile(dir + "/replies.txt", replies);
    args.insert(args.end(), {"--bridge-replies", dir + "/replies.txt"});
  }
  // A host that never ends shows as exit status 124.
  std::string cmd = "cd " + quoted(dir) + " && timeout 300 " + quoted(ARCADE_HOST) +
                    " --headless --clock 1767225600000 --out " + quoted(dir) + " --bridge-log " +
                    quoted(dir + "/bridge.log");
  for (const std::string& a : args) cmd += " " + quoted(a);
  cmd += " > " + quoted(dir + "/host.txt") + " 2>&1";
  HostRun run;
  const int status = std::system(cmd.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readFile(dir + "/host.txt");
  run.envelopes = readLines(dir + "/bridge.log");
  return run;
}

const char* kShowBanner = R"({"calling_method_name":"showBanner"})";

enum class Screen { None, Title, Demo };

struct Case {
  const char* name;
  std::vector<std::string> args;
  const char* script;
  const char* replies;
  std::vector<std::string> envelopes;  // the whole bridge log
  std::vector<std::string> logged;     // lines the host's output must hold
  Screen screen;                       // what "s.png" shows
  int status = 0;
};

}  // namespace

TEST(HostLaunch, StartUpGameSwitchDemoAndBridge) {
  const std::string shot = "2 shot s.png\n";
  std::vector<Case> cases = {
      {"title", {"--frames", "3"}, shot.c_str(), "", {kShowBanner}, {}, Screen::Title},
      // The app switches the statistics off at launch; the option still shows them.
      {"stats", {"--frames", "3", "--stats"}, shot.c_str(), "", {kShowBanner}, {}, Screen::Title},
      // The start game is already running: nothing is replaced, nothing leaves.
      {"hover",
       {"--frames", "3", "--game", "hover"},
       shot.c_str(),
       "",
       {kShowBanner},
       {},
       Screen::Title},
      // A name that is no game: refused before anything runs, with the games to choose from.
      {"unknown",
       {"--frames", "3", "--game", "nosuch"},
       shot.c_str(),
       "",
       {},
       {"unknown game \"nosuch\"; the games: hover, prism, tuber, circle, nebula, corsair, "
        "endure, pinpoint, dodgerings, hoops, tightrope"},
       Screen::None,
       2},
      // Assets that cannot be used: refused, rather than running on the build's own.
      {"assets missing",
       {"--frames", "3", "--assets", "/nonexistent/publish.zip"},
       shot.c_str(),
       "",
       {},
       {"--assets /nonexistent/publish.zip cannot be used"},
       Screen::None,
       2},
      {"assets not an archive",
       {"--frames", "3", "--assets", "in.txt"},
       shot.c_str(),
       "",
       {},
       {"--assets in.txt cannot be used"},
       Screen::None,
       2},
      {"help",
       {"--help"},
       "",
       "",
       {},
       {"--game NAME",
        "games: hover, prism, tuber, circle, nebula, corsair, endure, pinpoint, "
        "dodgerings, hoops, tightrope"},
       Screen::None},
      {"demo",
       {"--frames", "4", "--demo"},
       "2 shot s.png\n3 tap 40 300\n",
       "",
       {R"({"calling_method_name":"demoTap","calling_method_params":{"x":"40.0","y":"300.0"}})"},
       {},
       Screen::Demo},
      // A canned answer to the title's message and a scripted reply both reach the bridge,
      // which finds no handler for either.
      {"replies",
       {"--frames", "4"},
       "3 reply {\"calling_method_name\":\"scriptedAnswer\"}\n",
       "# answers\nshowBanner {\"calling_method_name\":\"cannedAnswer\"}\n",
       {kShowBanner},
       {"no handler for reply \"cannedAnswer\"", "no handler for reply \"scriptedAnswer\""},
       Screen::None},
      // Headless with neither --frames nor a script: the run ends by itself.
      {"no frames", {}, "", "", {kShowBanner}, {}, Screen::None},
  };
  std::vector<Color4B> sky;
  for (double r : {0.0, 0.5, 0.9}) sky.push_back(HoverBackdrop::colorFor(r));
  const Color4B demoFill(28, 32, 48, 255);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = std::string(SCENARIO_OUT) + "/launch-" + c.name;
    const HostRun run = runArcade(dir, c.args, c.script, c.replies);
    ASSERT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.envelopes, c.envelopes) << run.output;
    for (const std::string& line : c.logged)
      EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    if (c.screen == Screen::None) continue;

    std::string bytes;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readFile(dir + "/s.png", bytes) && Image::decode(bytes, "s.png", px, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 1136);
    // The top-left corner is the backdrop: one of the title's three skies, or the demo's fill.
    const Color4B corner(px[16], px[17], px[18], px[19]);
    const bool isSky = corner == sky[0] || corner == sky[1] || corner == sky[2];
    if (c.screen == Screen::Title)
      EXPECT_TRUE(isSky) << (int)corner.r << "," << (int)corner.g << "," << (int)corner.b;
    else
      EXPECT_EQ(corner, demoFill);
    // The statistics' white digits at the bottom left; nothing there is white otherwise.
    int white = 0;
    for (int y = h - 40; y < h; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint8_t* p = &px[((size_t)y * w + x) * 4];
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
      }
    const bool stats = std::find(c.args.begin(), c.args.end(), "--stats") != c.args.end();
    if (stats)
      EXPECT_GT(white, 100);
    else
      EXPECT_EQ(white, 0);
  }
}

// A return to the foreground in each game's first scene loads nothing in play: the start-up
// hook makes the helper then, whose texts were read at launch (--check-loads counts what the host
// does as it applies a line).
TEST(HostLaunch, AReturnToTheForegroundLoadsNothingInAnyGame) {
  std::vector<std::future<HostRun>> runs;
  for (const GameEntry& g : GameList::games())
    runs.push_back(std::async(std::launch::async, [&g] {
      const std::string dir = std::string(SCENARIO_OUT) + "/foreground-" + g.name;
      return runArcade(dir, {"--game", g.name, "--size", "320x568", "--check-loads"},
                       "10 background\n14 foreground\n24 shot s.png\n", "");
    }));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(GameList::games()[i].name);
    const HostRun run = runs[i].get();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("loads in play"), std::string::npos) << run.output;
  }
}

// Each game's session script (what ./run --game plays) goes from its title through play, its
// pause menu and its end panel to a replay, on the host's fixed clock: every screenshot is
// written, the end panel has spoken to the app side, and nothing was read, parsed, decoded or
// uploaded on the main thread after a scene's first frame (--check-loads names what was), and
// no frame took more draw calls than it drew from textures: text and colours batch with the
// pictures they lie between.
TEST(HostLaunch, EveryGamesSessionReachesItsEndPanel) {
  struct Session {
    const char* game;
    int shots;
    const char* panelSends;  // "" for a game without a panel
  };
  const Session sessions[] = {
      {"hover", 4, "reportScore"},
      {"prism", 5, "reportScore"},
      {"tuber", 6, "reportScore"},
      {"circle", 6, "showFullScreenAds"},
      {"nebula", 6, "showFullScreenAds"},
      {"corsair", 8, "showFullScreenAds"},
      {"endure", 7, "showFullScreenAds"},
      {"pinpoint", 7, "showFullScreenAds"},
      {"dodgerings", 6, "showFullScreenAds"},
      {"hoops", 4, "showFullScreenAds"},
      {"tightrope", 3, ""},
  };
  ASSERT_EQ(std::size(sessions), GameList::games().size());
  std::vector<std::future<HostRun>> runs;
  for (const Session& s : sessions)
    runs.push_back(std::async(std::launch::async, [&s] {
      const std::string dir = std::string(SCENARIO_OUT) + "/session-" + s.game;
      return runArcade(dir,
                       {"--game", s.game, "--size", "320x568", "--check-loads", "--frame-stats",
                        dir + "/frames.txt"},
                       readFile(std::string(SESSIONS_DIR) + "/" + s.game + ".txt"), "");
    }));
  for (size_t i = 0; i < runs.size(); ++i) {
    const Session& s = sessions[i];
    SCOPED_TRACE(s.game);
    const HostRun run = runs[i].get();
    ASSERT_EQ(run.status, 0) << run.output;
    int shots = 0;
    for (size_t at = run.output.find("host: screenshot "); at != std::string::npos;
         at = run.output.find("host: screenshot ", at + 1))
      ++shots;
    EXPECT_EQ(shots, s.shots) << run.output;
    bool sent = false;
    for (const std::string& e : run.envelopes)
      sent |= e.find(std::string("\"calling_method_name\":\"") + s.panelSends + "\"") !=
              std::string::npos;
    if (*s.panelSends) {
      EXPECT_TRUE(sent) << s.panelSends << " never sent";
    }
    // "frame cpu_us draws textures ...", a line a frame.
    std::istringstream stats(
        readFile(std::string(SCENARIO_OUT) + "/session-" + s.game + "/frames.txt"));
    std::string line;
    std::getline(stats, line);
    int frames = 0;
    std::vector<std::string> over;
    while (std::getline(stats, line)) {
      std::istringstream fields(line);
      int frame = 0;
      double cpu = 0;
      unsigned draws = 0, textures = 0;
      ASSERT_TRUE(fields >> frame >> cpu >> draws >> textures) << line;
      ++frames;
      if (draws > textures && over.size() < 5)
        over.push_back(std::to_string(frame) + ": " + std::to_string(draws) + " draws, " +
                       std::to_string(textures) + " textures");
    }
    EXPECT_GT(frames, 100);
    for (const std::string& o : over) ADD_FAILURE() << "frame " << o;
  }
}
