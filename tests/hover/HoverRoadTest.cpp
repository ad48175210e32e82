// The Hover game from launch to replay, as a player would go: the title's Play button, a flight
// through the rows, a hit, the crash, the result panel and its replay button. The taps are
// planned by flying the same code in this process; the host then replays the plan headless,
// twice, and must send exactly the planned messages.
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "AppDelegate.h"
#include "Hover/HoverGameScene.h"
#include "Hover/HoverOpenScene.h"
#include "HoverStage.h"
#include "engine/base/Log.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "support/Files.h"

using support::readFile;
using support::readLines;

using namespace engine;

namespace {

// The C library's generator in a fresh process, before anything seeds it: all zero.
void freshGenerator() {
  unsigned short zero[3] = {0, 0, 0};
  seed48(zero);
}
constexpr const char* kClockMs = "1767225600000";

struct Plan {
  std::vector<std::string> script;     // "<frame> <event>" lines
  std::vector<std::string> envelopes;  // what the app side must get, in order
  int score = 0;
  int frames = 0;
};

// Flies the game in this process, choosing taps from what it sees, and notes them as a script.
Plan fly() {
  Plan plan;
  HoverStage stage(Platform::Android, "en");
  freshGenerator();
  AppDelegate app;
  app.launch();

  enum class Phase { Title, Entering, Flying, Falling, Panel, Replayed, Done } phase = Phase::Title;
  std::vector<std::string> next;
  int mark = 0;  // the frame the current phase began
  int passedAt = -1;
  for (int frame = 1; frame < 4000 && (phase != Phase::Done || !next.empty()); ++frame) {
    for (const std::string& e : next) {
      plan.script.push_back(std::to_string(frame) + " " + e);
      float x, y;
      if (sscanf(e.c_str(), "tap %f %f", &x, &y) == 2) stage.tap(Vec2(x, y));
    }
    next.clear();
    stage.step();
    plan.frames = frame;
    auto* game = stage.top<HoverGameScene>();
    switch (phase) {
      case Phase::Title:
        if (frame == 20) next.push_back("shot title.png");
        if (frame == 30) {
          next.push_back("tap 160 274");  // Play
          phase = Phase::Entering;
        }
        break;
      case Phase::Entering:
        if (!game || !game->isRunning() || Stage::instance().isFading()) {
          mark = frame;
        } else if (frame - mark == 40) {
          next.push_back("tap 300 100");
          phase = Phase::Flying;
        }
        break;
      case Phase::Flying: {
        if (game->isHit()) {
          next.push_back("shot hit.png");
          phase = Phase::Falling;
          break;
        }
        if (game->getScore() >= 1 && passedAt < 0) passedAt = frame;
        if (passedAt > 0 && frame == passedAt + 15) next.push_back("shot flight.png");
        // Aim at the opening of the lowest row not yet cleared; after two rows, at a girder.
        const Vec2 p = game->getFlyer()->getPosition();
        const HoverHammer* row = nullptr;
        for (const auto& r : game->getHammers())
          if (r->getPositionY() + 20 > p.y) {
            row = r.get();
            break;
          }
        if (!row) break;
        float aim = row->getM_gapX() + row->getM_gap() / 2;
        if (game->getScore() >= 2)
          aim = row->getM_gapX() >= 70 ? row->getM_gapX() - 60
                                       : row->getM_gapX() + row->getM_gap() + 60;
        const float d = aim - p.x;
        const float drift = game->getTargetVelocity().x;
        // Near the aim a tap every frame holds the flyer still sideways; else turn towards it.
        if (std::fabs(d) < 4 || d * drift < 0) next.push_back("tap 300 100");
        break;
      }
      case Phase::Falling:
        if (game->getResultPanel()) {
          plan.score = game->getScore();
          mark = frame;
          phase = Phase::Panel;
        }
        break;
      case Phase::Panel:
        if (frame - mark == 150) next.push_back("shot panel.png");
        if (frame - mark == 200) {
          Node* panel = game->getResultPanel();
          Node* replay = panel->getChildByTag(6);
          const Vec2 at = panel->convertToWorldSpace(replay->getPosition());
          next.push_back(formatString("tap %g %g", at.x, at.y));
          phase = Phase::Replayed;
          mark = frame;
        }
        break;
      case Phase::Replayed:
        // The new play scene has no panel; let it run a moment.
        if (!game || game->getResultPanel() || Stage::instance().isFading()) {
          mark = frame;
        } else if (frame - mark == 30) {
          next.push_back("shot replay.png");  // also runs the host this far
          phase = Phase::Done;
        }
        break;
      case Phase::Done:
        break;
    }
  }
  EXPECT_EQ(phase, Phase::Done) << "the planned road did not reach the replay";
  plan.envelopes = stage.sent();
  return plan;
}

std::string nameOf(const std::string& envelope) {
  json_error_t err;
  json_t* root = json_loads(envelope.c_str(), 0, &err);
  const char* name =
      root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
  std::string out = name ? name : "?";
  json_decref(root);
  return out;
}

// Runs the host headless on the script into dir; its exit status.
int runHost(const std::string& script, const std::string& dir) {
  const std::string cmd = std::string("rm -rf '") + dir + "' && mkdir -p '" + dir + "' && '" +
                          ARCADE_HOST + "' --headless --clock " + kClockMs + " --input '" + script +
                          "' --bridge-log '" + dir + "/bridge.log' --data-dir '" + dir +
                          "/data' --out '" + dir + "' > '" + dir + "/host.txt' 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(HoverRoad, FromTheTitleThroughARowToTheCrashThePanelAndReplay) {
  const Plan plan = fly();
  ASSERT_GE(plan.score, 1) << "the flight passed no row";

  // The road's messages, in order: the title's banner, the title leaving and the play scene
  // entering, the panel (banner, score report with the new best, the advert a second later)
  // and the new play scene after replay.
  std::vector<std::string> names;
  for (const std::string& e : plan.envelopes) names.push_back(nameOf(e));
  const std::vector<std::string> road = {"showBanner", "hideBanner",  "hideBanner",
                                         "showBanner", "reportScore", "showFullScreenAds",
                                         "hideBanner"};
  ASSERT_EQ(names, road);
  EXPECT_EQ(
      plan.envelopes[4],
      formatString(R"({"calling_method_name":"reportScore","calling_method_params":{"best":"%d"}})",
                   plan.score));
  EXPECT_EQ(plan.envelopes[5], R"({"calling_method_name":"showFullScreenAds"})");

  const std::string dir = SCENARIO_OUT;
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  const std::string script = dir + "/hover_road.txt";
  {
    std::ofstream out(script);
    out << "# Hover: title, flight, hit, crash, panel, replay (planned by the suite)\n";
    for (const std::string& line : plan.script) out << line << "\n";
  }

  const std::string runs[2] = {dir + "/run1", dir + "/run2"};
  for (const std::string& run : runs) {
    ASSERT_EQ(runHost(script, run), 0) << readFile(run + "/host.txt");
    EXPECT_EQ(readLines(run + "/bridge.log"), plan.envelopes) << run;
    Settings::instance().open(run + "/data");
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), plan.score) << run;
    Settings::instance().close();
    for (const char* shot : {"title.png", "flight.png", "hit.png", "panel.png", "replay.png"})
      EXPECT_FALSE(readFile(run + "/" + shot).empty()) << run << "/" << shot;
  }
  EXPECT_EQ(readFile(runs[0] + "/bridge.log"), readFile(runs[1] + "/bridge.log"));
  for (const char* shot : {"title.png", "flight.png", "hit.png", "panel.png", "replay.png"})
    EXPECT_EQ(readFile(runs[0] + "/" + shot), readFile(runs[1] + "/" + shot)) << shot;
}
