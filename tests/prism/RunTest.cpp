// The first tap, the guide, the start, the end of the run and the result panel.
#include <algorithm>

#include "PrismFixture.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/store/Settings.h"

using namespace engine;

using PrismRun = PrismFixture;

namespace {

bool sentName(const support::GameStage& stage, const std::string& name) {
  const auto names = stage.sentNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// First run of the process: the guide for 2.4 s, taps meanwhile do nothing; then the run.
TEST_F(PrismRun, GuideOnceThenTheRun) {
  open(false, false);
  stage.tap(Vec2(160, 300));
  stage.step();
  ASSERT_NE(game->getGuideLayer(), nullptr);
  EXPECT_FALSE(game->isStarted());
  EXPECT_TRUE(QMHelper::getInstance()->getHasShownTut());
  EXPECT_FALSE(game->getAboutButton()->isEnabled());
  ColorLayer* guide = game->getGuideLayer();
  stage.step(30);
  stage.tap(Vec2(160, 300));
  stage.step();
  EXPECT_EQ(game->getGuideLayer(), guide);
  EXPECT_FALSE(game->isStarted());
  // 2.0 s wait and 0.4 s fade from the first tap: 144 frames; 31 gone.
  stage.step(111);
  EXPECT_FALSE(game->isStarted());
  stage.step(2);
  EXPECT_TRUE(game->isStarted());
  EXPECT_EQ(stage.audio().currentMusic(), "BGM_01.mp3");
  EXPECT_TRUE(stage.audio().musicLoops());
  EXPECT_TRUE(game->getGameLayer()->isVisible());
  EXPECT_FLOAT_EQ(game->getSpeed(), PrismGame::kNormalSpeed);

  // A replay in the same process starts at the first tap; the title fades out in 0.5 s.
  open(false, true);
  stage.tap(Vec2(160, 300));
  stage.step();
  EXPECT_TRUE(game->isStarted());
  EXPECT_EQ(game->getGuideLayer(), nullptr);
  EXPECT_TRUE(game->getBeforeGameUI()->isVisible());
  stage.step(31);
  EXPECT_FALSE(game->getBeforeGameUI()->isVisible());
}

// A red dot met: shake and flashes, no more steps or touches, the panel 1.3 s later.
TEST_F(PrismRun, EndOfTheRunAndPanel) {
  struct Case {
    int stored;
    int score;
    const char* report;
    int best;
  } cases[] = {
      // The red dot caught in the fatal frame still counts: the run ends with 2.
      {0, 2, R"({"calling_method_name":"reportScore","calling_method_params":{"best":"2"}})", 2},
      {2, 2, R"({"calling_method_name":"reportScore","calling_method_params":{}})", 2},
      {5, 2, R"({"calling_method_name":"reportScore","calling_method_params":{}})", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings::instance().setInt("bKey", c.stored);
    open();
    settle();
    clearEnemies();
    addDot(EnemyDot::kEdible, 1, game->getLineY() - 3);
    stage.step();
    ASSERT_EQ(game->getScore(), 1);
    stage.clearSent();
    EnemyDot* far = addDot(EnemyDot::kEdible, 0, 400);
    addDot(EnemyDot::kDanger, 1, game->getLineY() - 3);
    stage.step();
    ASSERT_TRUE(game->isGameOver());
    EXPECT_EQ(played("gameover.mp3"), 1u);
    EXPECT_EQ(stage.audio().musicState(), RecorderAudio::MusicState::None);
    const int scoreAtEnd = game->getScore();
    // Stopped: nothing falls, a touch is not claimed and changes nothing.
    ASSERT_TRUE(inEnemies(far));
    const float y = far->getPositionY();
    hold();
    stage.step(76);
    EXPECT_EQ(game->getTouching(), 0);
    EXPECT_FLOAT_EQ(far->getPositionY(), y);
    EXPECT_EQ(game->getResultPanel(), nullptr);
    stage.step(2);
    ASSERT_NE(game->getResultPanel(), nullptr);
    EXPECT_EQ(game->getScore(), scoreAtEnd);
    EXPECT_FALSE(sentName(stage, "showBanner"));
    ASSERT_FALSE(stage.sent().empty());
    EXPECT_EQ(stage.sent().front(), c.report);
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.best);
    Node* panel = game->getResultPanel();
    Label* scoreLabel = game->getPanelLabel(2);
    Label* bestLabel = game->getPanelLabel(3);
    Label* caption = game->getPanelLabel(998);
    ASSERT_TRUE(scoreLabel && bestLabel && caption && game->getPanelLabel(997));
    EXPECT_EQ(scoreLabel->getParent(), panel);
    EXPECT_EQ(caption->getParent(), panel);
    EXPECT_EQ(scoreLabel->getString(), std::to_string(c.score));
    EXPECT_EQ(bestLabel->getString(), std::to_string(c.best));
    EXPECT_EQ(scoreLabel->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(bestLabel->getTextColor(), Color4B(254, 238, 54, 255));
    EXPECT_EQ(caption->getTextColor(), Color4B(254, 238, 54, 255));
    // The panel's labels in the game's font, each at its own size.
    const struct {
      Label* label;
      float size;
    } fonts[] = {{scoreLabel, 30}, {bestLabel, 30}, {caption, 20}, {game->getPanelLabel(997), 30}};
    for (const auto& f : fonts) {
      EXPECT_EQ(f.label->getFontFile(), "ws.ttf") << f.size;
      EXPECT_FLOAT_EQ(f.label->getFontSize(), f.size);
    }
    EXPECT_EQ(panel->getChildByTag(4), nullptr);
    stage.step(61);
    EXPECT_TRUE(sentName(stage, "showFullScreenAds"));
    release();
    stage.step();
  }
}

// The tap recorder logs the times of presses and releases since it was armed.
TEST_F(PrismRun, RecorderLogsPressesAndReleases) {
  open();
  game->recButtonTapped(nullptr, ButtonEvent::UpInside);
  stage.step(6);
  hold();
  stage.step(12);
  release();
  stage.step();
  ASSERT_EQ(game->getRecords().size(), 2u);
  EXPECT_NEAR(game->getRecords()[0].time, 6 / 60.0, 1e-4);
  EXPECT_NEAR(game->getRecords()[1].time, 18 / 60.0, 1e-4);
  game->recButtonTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_FALSE(game->isRecording());
  EXPECT_TRUE(stage.loggedLine("0.100000,0.300000,"));
}
