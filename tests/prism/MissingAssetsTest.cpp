// Without the game's own folder (pictures, particles, scene files, the panel with its
// captions) the scenes still build, play and end; each missing name is logged.
#include "Prism/QMAboutUs.h"
#include "PrismFixture.h"
#include "engine/files/FileSystem.h"

using namespace engine;

TEST(PrismMissingAssets, PlaysAndEndsWithoutItsFolder) {
  support::GameStage stage(prismSetup());
  ASSERT_TRUE(stage.ok());
  FileSystem::instance().setSearchPaths({ARCADE_PUBLISH_DIR});
  QMHelper::getInstance()->setHasShownTut(true);
  stage.run(PrismGame::createScene());
  auto* game = stage.top<PrismGame>();
  ASSERT_NE(game, nullptr);
  for (const char* name : {"is_frame_bule.png", "is_logo.ccbi", "bgpar.plist",
                           "is_yellow_ball_halo.ccbi", "blue_line_effect.plist"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
  stage.tap(Vec2(160, 300));
  stage.step(40);
  ASSERT_TRUE(game->isStarted());
  for (auto& e : game->getEnemies()) e->removeFromParent();
  game->getEnemies().clear();
  EnemyDot* red = EnemyDot::createEnemy(EnemyDot::kDanger, 0);
  game->getClipper()->addChild(red);
  red->setPosition(game->getLaneX(1), game->getLineY() + 2);
  game->getEnemies().emplace_back(red);
  stage.step();
  ASSERT_TRUE(game->isGameOver());
  stage.step(90);
  // The shared panel has no captions: logged, the panel is up all the same.
  EXPECT_NE(game->getResultPanel(), nullptr);
  EXPECT_TRUE(stage.loggedLine("result panel has no label 998"));
  EXPECT_TRUE(stage.loggedLine("result panel has no label 997"));
  EXPECT_NE(game->getPanelLabel(2), nullptr);

  stage.run(QMAboutUs::createScene());
  auto* about = stage.waitFor<QMAboutUs>(5);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->getFollowButton(), nullptr);
  EXPECT_TRUE(stage.loggedLine("aboutus.ccbi"));
  stage.step(5);
}
