// The scene as drawn (real GL): stone in the columns, open gaps, the face over the figure, blood
// after a fatal crush. Set ENDURE_SHOTS to a folder to keep the frames as PNGs.
#include "EndureFixture.h"
#include "Shared/VisibleArea.h"

using namespace engine;
using namespace endure_test;

namespace {

bool isStone(const Color4B& c) {
  return c.r >= 100 && c.r <= 175 && c.g >= 90 && c.b >= 80 && c.r >= c.b && c.r - c.b < 40;
}

TEST(EndureDraw, ColumnsFigureAndBlood) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  stage.step(30);
  keepShot(stage, "endure_home.png");

  game->setCrushMode(0);
  stage.tap(worldOf(game->getPlayButton()));
  stage.step(seconds(0.4));
  const float gap = EndureGame::basicGap(VisibleArea::topY());
  for (int column : {3, 4}) {
    EndureBlock* floor = game->getLowerBlocks()[static_cast<size_t>(column)].get();
    const Vec2 top = floor->getPosition();
    EXPECT_TRUE(isStone(stage.probe(top + Vec2(6, -40)))) << "floor of column " << column;
    EXPECT_TRUE(isStone(stage.probe(Vec2(top.x + 6, top.y + gap + 60 + 70))))
        << "ceiling of column " << column;
    const Color4B open = stage.probe(top + Vec2(4, 100));
    EXPECT_LT(open.r, 80) << "gap of column " << column;
  }
  moveTo(game, 3);
  stage.step(2);
  const Color4B face = stage.probe(game->getFace()->getPosition());
  EXPECT_GT(face.r, 200);
  EXPECT_GT(face.g, 150);
  EXPECT_LT(face.b, 160);
  keepShot(stage, "endure_play.png");

  // Into a basic column, then the ceiling comes down.
  const std::vector<int>& safe = game->getSafeColumns();
  int column = 0;
  while (std::find(safe.begin(), safe.end(), column) != safe.end()) ++column;
  moveTo(game, column);
  // 0.4 s after the start so far; the crash comes at 2.1 s and its smoke is gone at 3.0 s.
  stage.step(seconds(3.02 - 0.4 - 2.0 / 60));
  ASSERT_TRUE(game->getBlood()->isVisible());
  ASSERT_FALSE(game->isGameOver());
  keepShot(stage, "endure_crushed.png");
  const Color4B blood = stage.probe(game->getBlood()->getPosition() + Vec2(0, -8));
  EXPECT_GT(blood.r, 120);
  EXPECT_LT(blood.g, 60);

  stage.step(seconds(2.5));
  ASSERT_TRUE(game->isGameOver());
  keepShot(stage, "endure_result.png");
}

}  // namespace
