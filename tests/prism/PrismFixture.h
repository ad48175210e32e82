#pragma once
// A Prism scene on the game stage, started (the guide already seen), with helpers to hold and
// release the screen and to put single falling dots where the next frame meets them.
#include <gtest/gtest.h>

#include <string>

#include "Prism/EnemyDot.h"
#include "Prism/PrismGame.h"
#include "Shared/QMHelper.h"
#include "support/GameStage.h"

// The Prism game's stage setup.
inline support::GameStage::Setup prismSetup(engine::Platform platform = engine::Platform::Android,
                                            const std::string& language = "en",
                                            bool drawing = false) {
  support::GameStage::Setup setup = support::GameStage::Setup::game("prism", platform, language);
  setup.drawFrames = drawing;
  return setup;
}

struct PrismFixture : ::testing::Test {
  explicit PrismFixture(bool drawing = false)
      : stage(prismSetup(engine::Platform::Android, "en", drawing)) {
    // Every suite starts as a fresh process would: the guide not seen yet.
    QMHelper::getInstance()->setHasShownTut(false);
  }
  support::GameStage stage;
  PrismGame* game = nullptr;
  static constexpr float kDt = 1.0f / 60;

  // Builds the scene and, unless told otherwise, starts the run with a first tap.
  void open(bool start = true, bool guideSeen = true) {
    ASSERT_TRUE(stage.ok());
    QMHelper::getInstance()->setHasShownTut(guideSeen);
    const bool again = game != nullptr;
    stage.audio().clearCalls();
    stage.run(PrismGame::createScene());
    if (again) stage.step();  // a later scene takes over at the next frame
    game = stage.top<PrismGame>();
    ASSERT_NE(game, nullptr);
    srand48(777);
    if (!start) return;
    stage.tap(engine::Vec2(160, 300));
    stage.step();
    ASSERT_TRUE(game->isStarted());
  }
  void SetUp() override {}

  void hold() { stage.down(engine::Vec2(160, 300), 1); }
  void release() { stage.up(engine::Vec2(160, 300), 1); }
  // Frames enough for the dots to settle in their new places.
  void settle() { stage.step(40); }
  void clearEnemies() {
    for (auto& e : game->getEnemies()) e->removeFromParent();
    game->getEnemies().clear();
  }
  // A falling dot whose position the next frame's fall brings to y.
  EnemyDot* addDot(int type, int lane, float y, float length = 0) {
    EnemyDot* dot = EnemyDot::createEnemy(type, length);
    game->getClipper()->addChild(dot);
    dot->setPosition(game->getLaneX(lane), y - game->getSpeed() * kDt);
    game->getEnemies().emplace_back(dot);
    return dot;
  }
  bool inEnemies(const engine::Node* n) const {
    for (auto& e : game->getEnemies())
      if (e.get() == n) return true;
    return false;
  }
  size_t played(const std::string& file) const {
    size_t n = 0;
    for (const std::string& f : stage.audio().effectFiles()) n += f == file;
    return n;
  }
};
