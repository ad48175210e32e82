// The touch rules: the first touch starts the run and the hold, letting go (or losing the
// touch) stops it, a dead dot takes no touch, a panel makes the layer ignore touches, and a
// restart needs the end layer to have come in with no panel marked up.
#include "DodgeGame.h"
#include "engine/audio/recorder/RecorderAudio.h"

using namespace engine;

namespace {

using Op = AudioCall::Op;

std::vector<unsigned> runningLoops(const RecorderAudio& audio) {
  std::vector<unsigned> ids;
  for (unsigned id : audio.playingEffects()) {
    const AudioCall* call = audio.effectCall(id);
    if (call && call->file == "running.mp3" && call->loop) ids.push_back(id);
  }
  return ids;
}

}  // namespace

TEST_F(DodgeGame, HoldingPlaysTheLoopAndPullsTheTrailDownUntilTheFingerLifts) {
  enum class End { Up, Cancel };
  for (End end : {End::Up, End::Cancel}) {
    SCOPED_TRACE(end == End::Up ? "up" : "cancel");
    start();
    hold(3);
    EXPECT_TRUE(game->isStarted());
    EXPECT_TRUE(game->isHolding());
    EXPECT_EQ(game->getPlayer()->getGravity(), Vec2(0, -2000));
    ASSERT_EQ(runningLoops(stage->audio()).size(), 1u);

    if (end == End::Up) {
      stage->up(playArea());
    } else {
      stage->cancel(playArea());
    }
    stage->step();
    EXPECT_FALSE(game->isHolding());
    EXPECT_EQ(game->getPlayer()->getGravity(), Vec2(0, 0));
    EXPECT_TRUE(runningLoops(stage->audio()).empty());
    EXPECT_EQ(stage->audio().callsOf(Op::StopAllEffects).size(), 1u);
    const float y = game->getPatterns()[0]->getPositionY();
    stage->step(10);
    EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), y);
  }
}

TEST_F(DodgeGame, ASecondFingerKeepsOneLoopAndLeavingTheSceneStopsIt) {
  start();
  stage->down(playArea(), 0);
  stage->step();
  stage->down(Vec2(100, 300), 1);
  stage->step();
  EXPECT_EQ(runningLoops(stage->audio()).size(), 1u);
  // Replayed from the pause panel while the finger still holds.
  game->showPauseLayer(nullptr);
  game->replayButtonTapped(nullptr);
  stage->step();
  EXPECT_NE(stage->top<DodgeRings>(), game);
  EXPECT_TRUE(runningLoops(stage->audio()).empty());
}

TEST_F(DodgeGame, ADeadDotTakesNoTouchAndAPanelMakesTheLayerIgnoreTouches) {
  start();
  startAndRelease();
  ringNextToDot(Vec2(0, 0));
  stage->step();
  ASSERT_TRUE(game->isDead());
  stage->audio().clearCalls();
  hold(5);
  EXPECT_FALSE(game->isHolding());
  EXPECT_TRUE(stage->audio().effectFiles().empty());
  release();
  EXPECT_TRUE(stage->audio().callsOf(Op::StopAllEffects).empty());  // the touch was never claimed

  start();
  game->showPauseLayer(nullptr);
  hold(5);
  EXPECT_FALSE(game->isStarted());
  EXPECT_FALSE(game->isHolding());
  stage->step(40);
  EXPECT_EQ(game->getTapToStart()->getOpacity(), 255);  // no fade-out
}

TEST_F(DodgeGame, ATapRestartsOnlyAfterTheEndLayerCameInAndNoPanelIsMarkedUp) {
  // The end layer alone: a tap on the play area does nothing, replay is the way back.
  start();
  startAndRelease();
  dieAndShowEnd();
  ASSERT_TRUE(game->isRestartAllowed());
  ASSERT_TRUE(game->isPanelShown());
  stage->tap(playArea());
  stage->step(2);
  EXPECT_EQ(stage->top<DodgeRings>(), game);

  // A pause panel opened in the second before the end layer and closed afterwards clears the
  // mark: then a tap starts a new scene.
  start();
  startAndRelease();
  ringNextToDot(Vec2(0, 0));
  stage->step();
  game->showPauseLayer(nullptr);
  stage->step(60 + 120);
  ASSERT_TRUE(game->isRestartAllowed());
  game->continueButtonTapped(nullptr);
  EXPECT_FALSE(game->isPanelShown());
  stage->tap(playArea());
  stage->step(2);
  DodgeRings* fresh = stage->top<DodgeRings>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, game);
  EXPECT_FALSE(fresh->isStarted());
}
