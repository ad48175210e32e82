#pragma once
// A play scene on the test stage, seeded after the scene's own seeding, and the moves a player
// makes: start the run, answer right or wrong.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "Shared/QMHelper.h"
#include "Tuber/TuberGame.h"
#include "TuberStage.h"
#include "engine/stage/Stage.h"

class TuberPlay : public ::testing::Test {
 protected:
  void open(engine::Platform platform = engine::Platform::Android, const std::string& lang = "en") {
    stage.reset();
    stage = std::make_unique<TuberStage>(platform, lang, drawing);
    QMHelper::getInstance()->setIsPopToRate(false);
    stage->run(TuberGame::createScene());
    game = stage->top<TuberGame>();
    ASSERT_NE(game, nullptr);
    srand48(20270101);
    stage->step();
  }
  // A touch on the screen, then the 1.8 s until the answers open.
  void startRun() {
    stage->tap(engine::Vec2(160, 300));
    stage->step();
    stage->advance(1.8);
    ASSERT_EQ(game->getState(), TuberGame::kAnswering);
  }
  bool same() const {
    return game->getCurrentTuber()->getTag() == game->getPreviousTuber()->getTag();
  }
  engine::Button* rightButton() const {
    return same() ? game->getYesButton() : game->getNoButton();
  }
  engine::Button* wrongButton() const {
    return same() ? game->getNoButton() : game->getYesButton();
  }
  void answer(bool right) {
    stage->tapNode(right ? rightButton() : wrongButton());
    stage->step();
  }
  // Until the vegetable in flight has arrived and the answers are open again.
  void waitForAnswers(int maxFrames = 120) {
    for (int i = 0; i < maxFrames && game->getState() != TuberGame::kAnswering; ++i) stage->step();
  }

  std::unique_ptr<TuberStage> stage;
  TuberGame* game = nullptr;
  bool drawing = false;  // open() draws every frame
};
