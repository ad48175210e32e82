// Halos and the line sound: on with a catch or a hold, off once the glow falls below 200, kept
// on by catches 0.1 s apart; a halo that is ending starts again.
#include "PrismFixture.h"

using namespace engine;

using Halo = PrismFixture;

TEST_F(Halo, CatchHaloAndLineSound) {
  open();
  settle();
  clearEnemies();
  Node* halo = game->getYellowDot()->getEffectNode();
  ASSERT_FALSE(halo->isVisible());
  addDot(EnemyDot::kEdible, 1, game->getLineY() - 3);
  addDot(EnemyDot::kEdible, 0, 3000);  // keeps the next wave away
  stage.step();
  EXPECT_TRUE(halo->isVisible());
  EXPECT_TRUE(game->isLineSoundOn());
  const unsigned line = game->getLineSoundId();
  EXPECT_EQ(stage.audio().effectState(line), RecorderAudio::EffectState::Playing);
  // The glow has already fallen below 255 after the frame: the sound stops in the next.
  stage.step();
  EXPECT_FALSE(game->isLineSoundOn());
  EXPECT_EQ(stage.audio().effectState(line), RecorderAudio::EffectState::Stopped);
  // 255 - 12 frames of 4.25 is below 200: the halo ends in the 12th frame after the catch.
  stage.step(10);
  EXPECT_FALSE(game->getYellowDot()->isHaloEnding());
  stage.step();
  EXPECT_TRUE(game->getYellowDot()->isHaloEnding());
  EXPECT_TRUE(halo->isVisible());
  // A catch while it ends starts it again.
  addDot(EnemyDot::kEdible, 1, game->getLineY() - 3);
  stage.step();
  EXPECT_FALSE(game->getYellowDot()->isHaloEnding());
  EXPECT_TRUE(halo->isVisible());
  // Left alone, it ends and hides 0.8 s later.
  stage.step(12 + 48 + 2);
  EXPECT_FALSE(halo->isVisible());
  EXPECT_FALSE(game->getYellowDot()->isHaloEnding());
}

TEST_F(Halo, CatchesATenthApartKeepTheHalo) {
  open();
  hold();
  settle();
  clearEnemies();
  addDot(EnemyDot::kEdible, 0, 3000);
  for (int i = 0; i < 8; ++i) {
    addDot(EnemyDot::kEdible, 2, game->getLineY() - 3);
    stage.step(6);
    EXPECT_FALSE(game->getRightDot()->isHaloEnding()) << i;
    EXPECT_TRUE(game->getRightDot()->getEffectNode()->isVisible()) << i;
  }
  EXPECT_EQ(game->getScore(), 8);
  EXPECT_FALSE(game->getLeftDot()->getEffectNode()->isVisible());
}
