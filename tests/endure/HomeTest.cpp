// The title scene and a broken install.
#include <string>
#include <vector>

#include "Endure/EndureHome.h"
#include "EndureFixture.h"
#include "Shared/QMHelper.h"
#include "Shared/VisibleArea.h"
#include "engine/base/LoadCounters.h"
#include "engine/files/FileSystem.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"

using namespace engine;
using namespace endure_test;

namespace {

TEST(EndureHomeScene, FirstEntryLogsTheMissionAndTheButtonStartsTheGame) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  const std::string line = "completed event! Enter the first time";
  stage.run(EndureHome::createScene());
  stage.step();
  EXPECT_TRUE(stage.loggedLine(line));
  EXPECT_EQ(QMHelper::getInstance()->getCountOfThings("First Enter"), 1);

  // The second entry sets the counter again and logs nothing.
  const size_t before = stage.logged().size();
  Stage::instance().replaceScene(EndureHome::createScene());
  stage.step(2);
  EndureHome* home = stage.top<EndureHome>();
  ASSERT_NE(home, nullptr);
  for (size_t i = before; i < stage.logged().size(); ++i)
    EXPECT_EQ(stage.logged()[i].find("completed event!"), std::string::npos) << stage.logged()[i];
  EXPECT_EQ(QMHelper::getInstance()->getCountOfThings("First Enter"), 1);

  // The button is drawn at the centre, in the buttons' orange.
  const Color4B orange = stage.probe(VisibleArea::center() - Vec2(40, 0));
  EXPECT_GT(orange.r, 200);
  EXPECT_GT(orange.g, 90);
  EXPECT_LT(orange.g, 140);
  EXPECT_LT(orange.b, 80);
  keepShot(stage, "endure_title.png");

  // What the play scene preloads (its background, sounds, scene files, its panel and the glyphs
  // of both) was made with the title: the tap that builds the play scene loads nothing and
  // rasterizes no glyph.
  std::vector<std::string> loaded;
  LoadCounters::setTrace([&loaded](LoadCounters::Kind kind, const std::string& what) {
    loaded.push_back(std::string(LoadCounters::nameOf(kind)) + " " + what);
  });
  const size_t glyphs = FontCache::instance().getGlyphsMade();
  stage.tap(worldOf(home->getStartButton()));
  EndureGame* game = stage.waitFor<EndureGame>(60);
  LoadCounters::setTrace(nullptr);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(loaded.empty()) << "the start loads " << loaded.front();
  EXPECT_EQ(FontCache::instance().getGlyphsMade(), glyphs);
  EXPECT_EQ(game->getLevel(), 1);
  EXPECT_TRUE(game->isInputEnabled());
}

TEST(EndureMissingAssets, BuildsPlaysAndEndsWithoutItsFiles) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  FileSystem::instance().setSearchPaths({stage.dataDir()});
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  for (const char* name :
       {"ms_robbers.png", "ms_stone_01.png", "ms_smoke_down.ccbi", "ms_blood.ccbi"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
  shapeLevel(game, std::vector<float>(8, 0.0f));
  game->startCrush(0);
  stage.step(seconds(2.5));
  EXPECT_TRUE(stage.loggedLine("timeline \"action\""));
  EXPECT_TRUE(game->isGameOver());
  EXPECT_TRUE(stage.loggedLine("endNode.ccbi"));
}

}  // namespace
