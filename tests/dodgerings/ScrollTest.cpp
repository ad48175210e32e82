// Holding scrolls the tiles and the patterns at 400 px a second and turns distance into points:
// the truncated distance builds up to a hundred, then a point, the excess dropped.
#include "DodgeGame.h"
#include "engine/draw/Sprite.h"

using namespace engine;

TEST_F(DodgeGame, HoldingScrollsAndScoresAPointEverySeventeenFrames) {
  struct Case {
    int frames;
    int score;
    int distance;  // px not yet turned into a point
  } cases[] = {{1, 0, 6}, {16, 0, 96}, {17, 1, 0}, {20, 1, 18}, {34, 2, 0}, {60, 3, 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    start();
    stage->step(10);  // full stacks
    RefPtr<Sprite> tile(game->getTiles().back().get());
    RefPtr<Node> pattern(game->getPatterns().back().get());
    const float tileY = tile->getPositionY();
    const float patternY = pattern->getPositionY();
    const Vec2 line = game->getLines()[1]->getPosition();
    hold(c.frames);
    EXPECT_EQ(game->getScore(), c.score);
    EXPECT_EQ(game->getDistanceAcc(), c.distance);
    EXPECT_NEAR(tile->getPositionY(), tileY - 400.0f * c.frames / 60, 0.02);
    EXPECT_NEAR(pattern->getPositionY(), patternY - 400.0f * c.frames / 60, 0.02);
    EXPECT_EQ(game->getLines()[1]->getPosition(), line);
    EXPECT_EQ(game->getScoreLabel()->getString(), std::to_string(c.score));

    // Letting go stops the scroll and the count at once; the distance waits for the next hold.
    release();
    const float stoppedAt = pattern->getPositionY();
    stage->step(30);
    EXPECT_FLOAT_EQ(pattern->getPositionY(), stoppedAt);
    EXPECT_EQ(game->getScore(), c.score);
    EXPECT_EQ(game->getDistanceAcc(), c.distance);
    hold(1);
    const bool point = c.distance + 6 > 99;
    EXPECT_EQ(game->getScore(), c.score + (point ? 1 : 0));
    EXPECT_EQ(game->getDistanceAcc(), point ? 0 : c.distance + 6);
  }
}

TEST_F(DodgeGame, AFrameOfNoTimeMovesAndScoresNothing) {
  start();
  hold(5);
  ASSERT_TRUE(game->isHolding());
  const float tileY = game->getTiles()[0]->getPositionY();
  const float patternY = game->getPatterns()[0]->getPositionY();
  const int distance = game->getDistanceAcc();
  for (int i = 0; i < 50; ++i) game->update(0);
  EXPECT_FLOAT_EQ(game->getTiles()[0]->getPositionY(), tileY);
  EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), patternY);
  EXPECT_EQ(game->getDistanceAcc(), distance);
  EXPECT_EQ(game->getScore(), 0);
}
