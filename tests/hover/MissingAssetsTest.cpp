// A broken install: with no assets to be found the scenes log what is missing by name and go on.
#include <gtest/gtest.h>

#include "Hover/HoverGameScene.h"
#include "Hover/HoverOpenScene.h"
#include "HoverStage.h"
#include "engine/files/FileSystem.h"

using namespace engine;

TEST(MissingAssets, AreLoggedByNameAndNothingBreaks) {
  HoverStage stage;
  ASSERT_TRUE(stage.ok());
  FileSystem::instance().setSearchPaths({stage.dataDir()});
  stage.run(HoverOpenScene::createScene());
  stage.step(2);
  auto* title = stage.top<HoverOpenScene>();
  ASSERT_NE(title, nullptr);
  title->startButtonTapped(nullptr, ButtonEvent::UpInside);
  auto* game = stage.waitFor<HoverGameScene>(60);
  ASSERT_NE(game, nullptr);
  stage.tap(Vec2(10, 10));
  stage.step(30);
  game->gameWillOver();
  game->showGameOver();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  stage.step(30);
  for (const char* name : {"hover_logo.png", "hover_floor.png", "hover_arm.png", "hover_flyer.ccbi",
                           "endNode.ccbi", "cr_pause_menu.ccbi"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
}
