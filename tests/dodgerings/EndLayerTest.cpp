// The end layer: the best score under "data", the message it sends, the panel's labels, its
// entrance and the items by platform.
#include <cmath>

#include "DodgeGame.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Looks at direct children only and returns the first match, so it can't tell apart two labels
// with the same text.
Label* labelWithText(Node* parent, const std::string& text) {
  for (Node* child : parent->getChildren())
    if (auto* l = dynamic_cast<Label*>(child); l && l->getString() == text) return l;
  return nullptr;
}

}  // namespace

// The best score is sent only when this run beats the stored one: 7 over 5 sends "7", while 7
// against 7 or 9 sends no parameters. The scores follow from the frames held, 51 / 17 = 3 and 119
// / 17 = 7.
TEST_F(DodgeGame, TheBestScoreIsKeptUnderDataAndSentWithTheAdsRequest) {
  struct Case {
    int stored;  // -1: none stored
    int frames;  // held: 17 frames a point
    int score;
    int best;
    const char* ads;
  } cases[] = {
      {-1, 0, 0, 0, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
      {-1, 51, 3, 3,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{"best":"3"}})"},
      {5, 119, 7, 7,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{"best":"7"}})"},
      {7, 119, 7, 7, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
      {9, 119, 7, 9, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " score " << c.score);
    start();
    // Set after the scene is built and still expected to count, so the stored best has to be read
    // later than the start of the game.
    if (c.stored >= 0) Settings::instance().setInt("data", c.stored);
    if (c.frames > 0) {
      hold(c.frames);
      release();
    } else {
      // A score of 0 still needs a first touch, because a ring does not end a run that has not
      // started.
      startAndRelease();
    }
    ASSERT_EQ(game->getScore(), c.score);
    dieAndShowEnd();
    // A first run with 0 points writes nothing, so the key stays absent and the default of -1
    // comes back.
    EXPECT_EQ(Settings::instance().getInt("data", -1), c.stored < 0 && c.score == 0 ? -1 : c.best);
    ASSERT_EQ(stage->sent().size(), 1u);
    EXPECT_EQ(stage->sent()[0], c.ads);
    Node* panel = game->getEndPanel();
    ASSERT_NE(panel, nullptr);
    Label* score = labelWithText(panel, std::to_string(c.score));
    // With equal numbers the search by text could return the score's label for both, so that case
    // is settled by position below.
    Label* best = c.best == c.score ? nullptr : labelWithText(panel, std::to_string(c.best));
    ASSERT_NE(score, nullptr);
    EXPECT_FLOAT_EQ(score->getFontSize(), 70);
    EXPECT_EQ(score->getAnchor(), Vec2(0, 0.5f));
    // The children tagged 14 and 15 mark where the score and the best score go; each label must
    // stand exactly on its mark.
    EXPECT_EQ(score->getPosition(), panel->getChildByTag(14)->getPosition());
    if (best) {
      EXPECT_FLOAT_EQ(best->getFontSize(), 50);
      EXPECT_EQ(best->getPosition(), panel->getChildByTag(15)->getPosition());
    } else {
      // The same number twice: the best label is the one at the best mark.
      int found = 0;
      for (Node* child : panel->getChildren())
        if (auto* l = dynamic_cast<Label*>(child);
            l && l->getString() == std::to_string(c.best) &&
            l->getPosition() == panel->getChildByTag(15)->getPosition())
          ++found;
      EXPECT_EQ(found, 1);
    }
  }
}

// At 60 frames a second the 1.6 seconds are 96 frames. The panel is therefore still clear at frame
// 94, partly faded in at 110 and opaque at 117, when a restart is allowed. The words "GAME OVER"
// hold at 284 up to frame 70 and have moved a full screen height down, to -284, by frame 110.
TEST_F(DodgeGame, TheEndLayerComesInAfterOnePointSixSecondsAndThenAllowsARestart) {
  start();
  startAndRelease();
  // The ring is placed after the first touch, so the single step that follows is the one in which
  // the dot dies.
  ringNextToDot(Vec2(0, 0));
  stage->step();
  stage->step(61);  // the end layer is up
  ASSERT_TRUE(game->isPanelShown());
  Node* panel = game->getEndPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getPosition(), Vec2(0, 568 - 960));
  EXPECT_EQ(panel->getLocalZOrder(), 13);
  EXPECT_FLOAT_EQ(panel->getChildByTag(11)->getScale(), 1.5f);
  Label* over = labelWithText(game, "GAME OVER");
  ASSERT_NE(over, nullptr);
  EXPECT_FLOAT_EQ(over->getFontSize(), 90);
  ASSERT_EQ(over->getLineCount(), 1u);
  EXPECT_LE(over->getLineWidths()[0], 320);  // the narrow face keeps it on a 320-point screen

  // Frames since the end layer started (it starts 60 or 61 frames after the death).
  struct Check {
    // Counted from the layer's start and kept clear of the exact moments of change, because that
    // start can vary by one frame.
    int frame;
    int panelOpacity;  // -1: on its way in
    bool restart;
    float overY;  // NAN: not checked
  } checks[] = {{14, 0, false, 284},
                {70, 0, false, 284},
                {94, 0, false, NAN},
                {110, -1, false, 284 - 568},
                {117, 255, true, 284 - 568}};
  int at = 0;
  for (const Check& k : checks) {
    // Steps only the difference from the previous check: 14, then 56, 24, 16 and 7 frames.
    stage->step(k.frame - at);
    at = k.frame;
    SCOPED_TRACE(k.frame);
    if (k.panelOpacity >= 0) {
      EXPECT_EQ(panel->getOpacity(), k.panelOpacity);
    } else {
      EXPECT_GT(panel->getOpacity(), 0);
      EXPECT_LT(panel->getOpacity(), 255);
    }
    EXPECT_EQ(game->isRestartAllowed(), k.restart);
    // NAN equals nothing, itself included, so it has to be tested with isnan rather than compared.
    if (!std::isnan(k.overY)) {
      EXPECT_FLOAT_EQ(over->getPositionY(), k.overY);
    }
  }
  // The heads-up items have faded out where they stand.
  for (Node* child : game->getChildren())
    if (child->getTag() == DodgeRings::kHudTag) {
      EXPECT_EQ(child->getOpacity(), 0);
    }
  // The pause button opens nothing now.
  game->showPauseLayer(nullptr);
  EXPECT_EQ(game->getPauseMenu(), nullptr);
}

// The hidden items are tapped too: on Android the places of items 5 and 6 must send nothing, while
// on iOS each sends its own message.
TEST_F(DodgeGame, OnAndroidOnlyReplayShowsAndEveryItemDoesItsJob) {
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    SCOPED_TRACE(platform == Platform::Android ? "android" : "ios");
    start({""}, platform);
    startAndRelease();
    dieAndShowEnd();
    auto* menu = dynamic_cast<Menu*>(game->getEndPanel()->getChildByTag(50));
    ASSERT_NE(menu, nullptr);
    for (int tag : {4, 5, 6})
      EXPECT_EQ(menu->getChildByTag(tag)->isVisible(), platform != Platform::Android);
    EXPECT_TRUE(menu->getChildByTag(3)->isVisible());
    auto tapItem = [&](int tag) {
      Node* item = menu->getChildByTag(tag);
      // An item's position is in the menu's space, so the menu converts it to the screen point to
      // tap.
      stage->tap(menu->convertToWorldSpace(item->getPosition()));
      stage->step(2);
    };
    // The death has already sent the ads request, which would otherwise count among the items'
    // messages.
    stage->clearSent();
    tapItem(5);
    tapItem(6);
    if (platform == Platform::Android) {
      EXPECT_TRUE(stage->sent().empty());
    } else {
      EXPECT_EQ(stage->sent(), (std::vector<std::string>{R"({"calling_method_name":"popRank"})",
                                                         R"({"calling_method_name":"popRate"})"}));
    }
    // Replay comes last because it puts a new scene on top, after which the old menu can no longer
    // be tapped.
    tapItem(3);
    DodgeRings* fresh = stage->top<DodgeRings>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
  }
}

// Builds the stage by hand instead of through start(), because the game's folder has to be swapped
// after the stage is up and before the scene is made.
TEST_F(DodgeGame, AChineseDeviceWithoutItsPanelFileGetsThePlainOneAndCanReplay) {
  stage = std::make_unique<support::GameStage>("dodgerings", Platform::Android, "zh-Hans");
  ASSERT_TRUE(stage->ok());
  // The game's folder as installed, less its Chinese panel.
  std::vector<std::string> paths = FileSystem::instance().getSearchPaths();
  ASSERT_GE(paths.size(), 2u);
  // The panel is removed from a copy, so the installed assets stay whole for the other tests.
  const std::string copy = stage->dataDir() + "/dodgerings";
  ASSERT_EQ(system(("cp -r '" + paths[0] + "' '" + copy + "' && rm '" + copy +
                    "/resources-iphonehd/endNode_cn.ccbi'")
                       .c_str()),
            0);
  // The copy replaces the first path instead of going ahead of it; otherwise the search would fall
  // through to the original folder and still find the Chinese panel.
  paths[0] = copy;
  FileSystem::instance().setSearchPaths(paths);
  ASSERT_FALSE(FileSystem::instance().exists("endNode_cn.ccbi"));
  stage->run(DodgeRings::createScene());
  game = stage->top<DodgeRings>();
  ASSERT_NE(game, nullptr);
  startAndRelease();
  dieAndShowEnd();
  // dieAndShowEnd runs 180 frames after the death, 60 for the layer to come up and 120 for its
  // entrance, so a restart must be allowed by now even with the plain panel.
  ASSERT_TRUE(game->isRestartAllowed());
  // The fallback must leave a trace: the log has to name the file that was not found.
  EXPECT_TRUE(stage->loggedLine("endNode_cn.ccbi"));
  auto* menu = dynamic_cast<Menu*>(game->getEndPanel()->getChildByTag(50));
  ASSERT_NE(menu, nullptr);
  Node* replay = menu->getChildByTag(3);
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(replay->isVisible());
  stage->tap(menu->convertToWorldSpace(replay->getPosition()));
  stage->step(2);
  DodgeRings* fresh = stage->top<DodgeRings>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, game);
}
