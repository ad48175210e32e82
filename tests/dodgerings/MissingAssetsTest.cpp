// A broken install: with nothing to be found, the game logs what is missing by name, still
// plays and ends, and nothing breaks.
#include "DodgeGame.h"

using namespace engine;

TEST_F(DodgeGame, MissingAssetsAreLoggedByNameAndTheGameStillRuns) {
  stage = std::make_unique<support::GameStage>("dodgerings");
  ASSERT_TRUE(stage->ok());
  FileSystem::instance().setSearchPaths({stage->dataDir()});
  stage->run(DodgeRings::createScene());
  game = stage->top<DodgeRings>();
  ASSERT_NE(game, nullptr);
  hold(30);
  release();
  game->showPauseLayer(nullptr);
  game->continueButtonTapped(nullptr);
  ringNextToDot(Vec2(0, 0));
  stage->step(200);
  EXPECT_TRUE(game->isDead());
  EXPECT_TRUE(game->isRestartAllowed());
  game->shareButtonTapped(nullptr);
  for (const char* name :
       {"ps.plist", "point.plist", "dr_bg_02.png", "dr_smoke.ccbi", "dr_bg_01_1.png",
        "dr_button_stop.png", "dr_layer_bg.png", "endNode.ccbi", "p_bomb.plist"})
    EXPECT_TRUE(stage->loggedLine(name)) << name;
}
