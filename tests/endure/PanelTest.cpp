// The end of a run: the share prompt when due, the result panel's score and best, the messages
// with their exact text, the panel's buttons, and the home switches.
#include "Endure/EndureShare.h"
#include "EndureFixture.h"
#include "Shared/Messages.h"
#include "Shared/QMAlertView.h"
#include "Shared/VisibleArea.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;
using namespace endure_test;

namespace {

using Params = std::map<std::string, std::string>;

// The game at the given level, before play (no crush runs).
EndureGame* gameAtLevel(EndureStage& stage, int level) {
  // A new scene starts at level 1 and each placeBlocks(8) lays the next level, so level 12 takes
  // eleven calls and level 1 none.
  EndureGame* game = startGame(stage);
  // Null means the scene on top is not the game; it goes back to the caller, whose ASSERT_NE
  // reports it, before the loop reads the level.
  if (!game) return nullptr;
  while (game->getLevel() < level) game->placeBlocks(8);
  return game;
}

QMAlertView* promptOf(EndureGame* game) {
  for (Node* child : game->getChildren())
    if (auto* box = dynamic_cast<QMAlertView*>(child)) return box;
  return nullptr;
}

// One row: the state before the run ends, then what must be seen and stored after it.
struct OverCase {
  int level;
  int storedBest;
  int shareCount;
  const char* prompt;  // null: none
  int bestAfter;
  // The count goes up by one from a score of 10 on, prompt or not: level 21 with count 1 shows no
  // prompt and still ends at 2, while level 10 scores 9 and leaves it at 0.
  int shareAfter;
};

class GameOverTest : public ::testing::TestWithParam<OverCase> {};

TEST_P(GameOverTest, ScoreBestAndPrompt) {
  const OverCase& c = GetParam();
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  Settings::instance().setInt("bKey", c.storedBest);
  if (c.shareCount) Settings::instance().setInt("sha_t", c.shareCount);
  EndureGame* game = gameAtLevel(stage, c.level);
  ASSERT_NE(game, nullptr);
  // Setup may have sent messages or played sounds; clearing both lists lets the exact comparisons
  // below see just what the end of the run causes.
  stage.clearSent();
  stage.audio().clearCalls();

  game->showGameOver();
  stage.step();
  // The level on which the run ends is not counted: level 11 scores 10.
  const int score = c.level - 1;
  // A tie is no new best: level 11 over a stored 10 must send an empty parameter map, while level
  // 20 over 3 sends 19.
  const bool newBest = c.storedBest < score;
  const Params best = newBest ? Params{{"best", formatString("%d", score)}} : Params{};
  EXPECT_EQ(stage.sent(), std::vector<std::string>{envelope(Messages::kShowFullScreenAds, &best)});
  // The fallback of -1 tells a missing key from a stored 0, which the first row expects.
  EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.bestAfter);
  EXPECT_EQ(Settings::instance().getInt("sha_t", 0), c.shareAfter);
  EXPECT_EQ(stage.audio().effectFiles(), std::vector<std::string>{"fail.mp3"});

  QMAlertView* box = promptOf(game);
  if (c.prompt) {
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMessage(), c.prompt);
  } else {
    EXPECT_EQ(box, nullptr);
  }

  Node* panel = game->getResultPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->getScaleX(), VisibleArea::topY() / 568);
  stage.step(seconds(0.5));
  EXPECT_EQ(panel->getPosition(), VisibleArea::center());
  Label* scoreLabel = game->getScoreLabel();
  Label* bestLabel = game->getBestLabel();
  ASSERT_TRUE(scoreLabel && bestLabel);
  EXPECT_EQ(scoreLabel->getParent(), panel);
  EXPECT_EQ(scoreLabel->getString(), formatString("%d", score));
  EXPECT_EQ(bestLabel->getString(), formatString("%d", c.bestAfter));
  EXPECT_EQ(scoreLabel->getTextColor(), Color4B(119, 0, 8, 255));
  EXPECT_EQ(scoreLabel->getFontSize(), 50);
  EXPECT_EQ(bestLabel->getTextColor(), Color4B(112, 112, 112, 255));
  EXPECT_EQ(panel->getChildByTag(4), nullptr);
  // The badge is the file's, and the game's own file keeps it hidden.
  ASSERT_NE(panel->getChildByTag(1189), nullptr);
  EXPECT_FALSE(panel->getChildByTag(1189)->isVisible());
  // Android: no leaderboard.
  EXPECT_FALSE(panel->getChildByTag(8)->isVisible());
}

// In these rows scores of 10, 14 and 19 bring the first text and 20 the second; a count of 0 or 5
// lets the prompt come, a count of 1 does not.
INSTANTIATE_TEST_SUITE_P(Runs, GameOverTest,
                         ::testing::Values(OverCase{1, 0, 0, nullptr, 0, 0},
                                           OverCase{11, 10, 0, EndureShare::kPassed10, 10, 1},
                                           OverCase{20, 3, 0, EndureShare::kPassed10, 19, 1},
                                           OverCase{21, 30, 0, EndureShare::kPassed20, 30, 1},
                                           OverCase{21, 0, 1, nullptr, 20, 2},
                                           OverCase{15, 0, 5, EndureShare::kPassed10, 14, 6},
                                           OverCase{10, 0, 0, nullptr, 9, 0}));

// Level 12 scores 11, enough to bring the prompt on a count of 0 and the number both share texts
// must carry.
TEST(GameOverButtons, ShareRateRankReplayAndPrompt) {
  struct Case {
    Platform platform;
    const char* language;
    std::string word;
  } cases[] = {
      {Platform::Android, "en",
       "Oh my GOD!I get 11 pts in #Hold On# Download NOW:"
       "https://play.google.com/store/apps/details?id=com.arcade.holdon"},
      {Platform::IOS, "zh-Hans",
       "天哪！我得了11分，就在#坚持到底#！立即下载：https://apps.apple.com/app/id1000000008"},
  };
  for (const Case& c : cases) {
    EndureStage stage(c.platform, c.language);
    ASSERT_TRUE(stage.ok());
    EndureGame* game = gameAtLevel(stage, 12);
    ASSERT_NE(game, nullptr);
    game->showGameOver();
    // worldOf reads where a node is now, so the panel and prompt get two seconds to settle before
    // they are tapped.
    stage.step(seconds(2));
    Node* panel = game->getResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildByTag(8)->isVisible(), c.platform != Platform::Android);

    // The prompt lies over the panel: its confirm button shares.
    QMAlertView* box = promptOf(game);
    ASSERT_NE(box, nullptr);
    stage.clearSent();
    stage.tap(worldOf(box->getConfirmButton()));
    stage.step(seconds(0.5));
    const Params word{{"word", c.word}};
    EXPECT_EQ(stage.sent(), std::vector<std::string>{envelope(Messages::kPopShare, &word)});

    stage.clearSent();
    stage.tap(worldOf(panel->getChildByTag(7)));
    stage.step();
    stage.tap(worldOf(panel->getChildByTag(9)));
    stage.step();
    // The list keeps tap order: tag 7 shares the same text as the prompt, tag 9 rates, and tag 8
    // is tapped only where it is visible.
    std::vector<std::string> want{envelope(Messages::kPopShare, &word),
                                  envelope(Messages::kPopRate)};
    if (c.platform != Platform::Android) {
      stage.tap(worldOf(panel->getChildByTag(8)));
      stage.step();
      want.push_back(envelope(Messages::kPopRank));
    }
    EXPECT_EQ(stage.sent(), want);

    // Touches elsewhere do nothing under the panel.
    const int column = game->getPlayerIndex();
    // Left of the centre, this tap would otherwise move the figure one column, so an unchanged
    // index shows that it was ignored.
    stage.tap(Vec2(10, 200));
    stage.step();
    EXPECT_EQ(game->getPlayerIndex(), column);

    stage.tap(worldOf(panel->getChildByTag(6)));
    EndureGame* next = nullptr;
    for (int i = 0; i < 60 && !next; ++i) {
      stage.step();
      EndureGame* top = stage.top<EndureGame>();
      // The old scene has the same type and may stay on top for some frames, so the new one is
      // told by its address; the wait ends after 60 frames.
      if (top && top != game) next = top;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getLevel(), 1);
    EXPECT_FALSE(next->isStarted());
  }
}

TEST(HomeSwitches, MusicAndSoundFlipTheirStoredValue) {
  struct Case {
    const char* key;
    bool stored;
    bool music;
    // Volume after the tap: 0 when switched off, 0.25 for music and 1 for effects when switched
    // on.
    float volume;
  } cases[] = {{"musicOn", true, true, 0.0f},
               {"musicOn", false, true, 0.25f},
               {"soundOn", true, false, 0.0f},
               {"soundOn", false, false, 1.0f}};
  for (const Case& c : cases) {
    EndureStage stage;
    ASSERT_TRUE(stage.ok());
    // Stored before the scene is made, because the button's first opacity must already show it:
    // 255 for on, 100 for off.
    Settings::instance().setBool(c.key, c.stored);
    EndureGame* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    Button* button = c.music ? game->getMusicButton() : game->getSoundButton();
    EXPECT_EQ(button->getOpacity(), c.stored ? 255 : 100) << c.key;
    stage.tap(worldOf(button));
    stage.step();
    EXPECT_EQ(Settings::instance().getBool(c.key, !c.stored), !c.stored) << c.key;
    EXPECT_EQ(button->getOpacity(), c.stored ? 100 : 255) << c.key;
    const float volume =
        c.music ? Audio::instance().getMusicVolume() : Audio::instance().getEffectsVolume();
    EXPECT_FLOAT_EQ(volume, c.volume) << c.key;
  }
}

TEST(HomeLinks, MoreGamesAndFollowSendTheirMessages) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  stage.clearSent();
  stage.tap(worldOf(game->getMoreAppsButton()));
  stage.step();
  stage.tap(worldOf(game->getFollowButton()));
  stage.step();
  // The comparison covers order and count, so one extra message would fail it too.
  EXPECT_EQ(stage.sent(), (std::vector<std::string>{envelope(Messages::kMoreApps),
                                                    envelope(Messages::kOpenFacebook)}));
}

}  // namespace
