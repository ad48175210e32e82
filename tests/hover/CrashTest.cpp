// The end of a run: hit, fall and crash, with the fall point high or low in the climb, and the
// rotor loop stopped however the scene is left.
#include <gtest/gtest.h>

#include "Hover/HoverGameScene.h"
#include "HoverStage.h"
#include "engine/action/Follow.h"
#include "engine/draw/ColorLayer.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

struct Crash : ::testing::Test {
  HoverStage stage;
  HoverGameScene* game = nullptr;
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    stage.run(HoverGameScene::createScene());
    game = stage.top<HoverGameScene>();
    ASSERT_NE(game, nullptr);
    stage.step(9);
    stage.tap(Vec2(10, 10));
    stage.step();
  }
  // Puts the flyer on the left girder of a row; the next frame is the hit.
  void hitRow(size_t index) {
    const HoverHammer* row = game->getHammers()[index].get();
    game->getFlyer()->setPosition(row->getM_gapX() - 40, row->getPositionY() - 2);
    stage.step();
    ASSERT_TRUE(game->isHit());
  }
  int stepUntilCrashed(int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (game->isCrashed()) return i;
      stage.step();
    }
    return -1;
  }
  void fallFrom(size_t rowIndex, bool floorMoves);
  size_t flashes() const {
    size_t n = 0;
    for (Node* child : game->getChildren())
      if (dynamic_cast<ColorLayer*>(child) && child->getLocalZOrder() == 9) ++n;
    return n;
  }
  size_t played(const std::string& file) const {
    size_t n = 0;
    for (const std::string& f : stage.audio().effectFiles()) n += f == file;
    return n;
  }
};

}  // namespace

// A hit on a row, then the fall to the crash and the panel: low in the climb the floor stays
// where it is; high up it is moved to one visible height below the flyer.
void Crash::fallFrom(size_t rowIndex, bool floorMoves) {
  const float floorH = game->getFloor()->getContentSize().height;
  const Vec2 floorAt = game->getFloor()->getPosition();
  const Vec2 rotorOnFlyer = game->getRotor()->getPosition();
  hitRow(rowIndex);
  const int scoreAtHit = game->getScore();
  const float hitY = game->getFlyer()->getPositionY();
  const Vec2 fall(160, hitY - 568);

  EXPECT_EQ(flashes(), 1u);
  EXPECT_EQ(played("hit.mp3"), 1u);
  EXPECT_EQ(game->getTargetVelocity(), Vec2(0, -900));
  // The rotor is thrown off into the world.
  EXPECT_EQ(game->getRotor()->getParent(), game->getWorld());
  EXPECT_EQ(game->getRotor()->getLocalZOrder(), 3);
  // ... without a jump on screen: it is where it sat on the flyer.
  const Vec2 rotorSeen = game->getWorld()->convertToWorldSpace(game->getRotor()->getPosition());
  const Vec2 rotorWas = game->getFlyer()->convertToWorldSpace(rotorOnFlyer);
  EXPECT_NEAR(rotorSeen.x, rotorWas.x, 1e-3);
  EXPECT_NEAR(rotorSeen.y, rotorWas.y, 1e-3);
  EXPECT_NE(game->getWorld()->getActionByTag(HoverGameScene::kCameraTag), nullptr);
  if (floorMoves) {
    EXPECT_EQ(game->getFloor()->getPosition(), fall);
  } else {
    EXPECT_EQ(game->getFloor()->getPosition(), floorAt);
  }
  const float floorTop = game->getFloor()->getPositionY() + floorH / 2;

  ASSERT_GE(stepUntilCrashed(), 0);
  EXPECT_EQ(game->getFlyer()->getPositionY(), floorTop);
  EXPECT_EQ(game->getFlyer()->getRotation(), 180);
  EXPECT_EQ(game->getFlyer()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(played("hit.mp3"), 1u);  // falling through rows hits nothing more
  EXPECT_EQ(flashes(), 1u);
  EXPECT_EQ(game->getScore(), scoreAtHit);  // rows passed at the hit counted, no more
  const auto& calls = stage.audio().calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].op, AudioCall::Op::StopAllEffects);
  EXPECT_EQ(calls.back().file, "crash.mp3");

  // The crashed flyer stays put; the panel comes 0.4 s later.
  stage.step(18);
  EXPECT_EQ(game->getFlyer()->getPositionY(), floorTop);
  EXPECT_EQ(game->getResultPanel(), nullptr);
  stage.step(12);
  EXPECT_NE(game->getResultPanel(), nullptr);
  // The rotor has landed on the floor, in the band above its centre line.
  const float floorY = game->getFloor()->getPositionY();
  EXPECT_EQ(game->getRotor()->getNumberOfRunningActions(), 0u);
  EXPECT_GE(game->getRotor()->getPositionY(), floorY);
  EXPECT_LT(game->getRotor()->getPositionY(), floorY + 30);
  // With the floor moved, the camera stops at its bottom edge.
  const float viewBottom = -game->getWorld()->getPositionY();
  EXPECT_NEAR(viewBottom, floorMoves ? fall.y - floorH / 2 : 0, 0.5);
}

TEST_F(Crash, HitLowInTheClimb) { fallFrom(0, false); }
TEST_F(Crash, HitHighInTheClimb) { fallFrom(4, true); }

TEST_F(Crash, TheRotorLoopStopsWhenTheSceneLeaves) {
  const unsigned loop = game->getBladeLoopId();
  ASSERT_NE(loop, 0u);
  EXPECT_EQ(stage.audio().effectState(loop), RecorderAudio::EffectState::Playing);
  EXPECT_TRUE(stage.audio().effectCall(loop)->loop);
  Stage::instance().replaceScene(Scene::create());
  stage.step(2);
  EXPECT_EQ(stage.audio().effectState(loop), RecorderAudio::EffectState::Stopped);
}

TEST_F(Crash, TouchesUnderThePanelDoNothing) {
  hitRow(0);
  ASSERT_GE(stepUntilCrashed(), 0);
  stage.step(40);
  ASSERT_NE(game->getResultPanel(), nullptr);
  stage.audio().clearCalls();
  stage.tap(Vec2(300, 540));  // away from every button
  stage.step();
  EXPECT_TRUE(stage.audio().effectFiles().empty());
  EXPECT_TRUE(stage.loggedLine("touch menu"));
}
