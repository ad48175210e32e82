// Assets: with none to be found the scenes log what is missing by name and go on; with the
// published ones the whole road loads without a warning.
#include <gtest/gtest.h>

#include "Hover/HoverGameScene.h"
#include "Hover/HoverOpenScene.h"
#include "HoverStage.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

using namespace engine;

namespace {

// Title, play, pause and continue, a hit, the fall and the result panel.
void driveTheRoad(HoverStage& stage, bool crash) {
  stage.run(HoverOpenScene::createScene());
  stage.step(2);
  auto* title = stage.top<HoverOpenScene>();
  ASSERT_NE(title, nullptr);
  title->startButtonTapped(nullptr, ButtonEvent::UpInside);
  auto* game = stage.waitFor<HoverGameScene>(60);
  ASSERT_NE(game, nullptr);
  stage.tap(Vec2(10, 10));
  stage.step(30);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  if (crash) {
    const HoverHammer* row = game->getHammers()[0].get();
    game->getFlyer()->setPosition(row->getM_gapX() - 40, row->getPositionY() - 2);
    for (int i = 0; i < 600 && !game->getResultPanel(); ++i) stage.step();
    ASSERT_NE(game->getResultPanel(), nullptr);
  } else {
    game->gameWillOver();
    game->showGameOver();
  }
  stage.step(30);
}

}  // namespace

TEST(MissingAssets, AreLoggedByNameAndNothingBreaks) {
  HoverStage stage;
  ASSERT_TRUE(stage.ok());
  FileSystem::instance().setSearchPaths({stage.dataDir()});
  driveTheRoad(stage, false);
  for (const char* name : {"hover_logo.png", "hover_floor.png", "hover_arm.png", "hover_flyer.ccbi",
                           "endNode.ccbi", "cr_pause_menu.ccbi"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
}

TEST(MissingAssets, ThePublishedOnesLoadWithoutAWarning) {
  HoverStage stage;
  ASSERT_TRUE(stage.ok());
  std::vector<std::string> warnings;
  setLogSink([&warnings](LogLevel level, const std::string& tag, const std::string& text) {
    if (level >= LogLevel::Warn) warnings.push_back(tag + ": " + text);
  });
  driveTheRoad(stage, true);
  setLogSink(nullptr);
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}
