// The built scene before the first tap: lanes and line from the visible area, transparent
// frames, hidden play layers, resting dots, the line sound heard once, the beat tables.
#include <algorithm>

#include "Prism/PrismBeatWaves.h"
#include "PrismFixture.h"
#include "engine/stage/Stage.h"

using namespace engine;

using Layout = PrismFixture;

TEST_F(Layout, BuiltSceneRestsUntilTheFirstTap) {
  open(false);
  EXPECT_FLOAT_EQ(game->getLaneX(0), 32);
  EXPECT_FLOAT_EQ(game->getLaneX(1), 160);
  EXPECT_FLOAT_EQ(game->getLaneX(2), 288);
  // The line sits at 30% of the height of the visible area's top edge, so a raised origin moves it
  // too.
  const float top =
      Stage::instance().getVisibleOrigin().y + Stage::instance().getVisibleSize().height;
  EXPECT_FLOAT_EQ(game->getLineY(), top * 0.3f);
  EXPECT_FALSE(game->getGameLayer()->isVisible());
  EXPECT_FALSE(game->getInGameUI()->isVisible());
  for (Sprite* frame : {game->getLeftFrame(), game->getRightFrame(), game->getCentreFrame()})
    EXPECT_EQ(frame->getOpacity(), 0);
  EXPECT_LT(game->getRightFrame()->getScaleX(), 0);  // mirrored
  EXPECT_EQ(game->getBackground()->getOpacity(), 0);
  EXPECT_EQ(played("line.mp3"), 1u);
  EXPECT_EQ(game->getTintLayer()->getColor(), Color3B(29, 37, 50));

  // Nothing falls and nothing counts before the start.
  stage.step(120);
  EXPECT_TRUE(game->getEnemies().empty());
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_EQ(game->getYellowDot()->getOpacity(), 255);
  // The side dot rests exactly on the yellow one until the dots divide.
  EXPECT_EQ(game->getLeftDot()->getPosition(), game->getYellowDot()->getPosition());
}

TEST_F(Layout, LanesOfPositionsAndPositionsOfLanes) {
  open(false);
  struct Case {
    float x;
    int lane;
  } cases[] = {{32, 0},  {41.9f, 0},  {42, 0},     {150.5f, 1}, {169.9f, 1},
               {170, 0}, {278.5f, 2}, {297.9f, 2}, {298, 0},    {100, 0}};
  // A position belongs to a lane only when it is less than 10 from the lane's centre: 169.9 gives
  // lane 1, but 170 gives 0. Lane 0 is also the answer for a position in no lane, such as 100, so
  // a result of 0 alone doesn't prove a match.
  for (const Case& c : cases) EXPECT_EQ(game->convertPosToLineIndex(Vec2(c.x, 0)), c.lane) << c.x;
  // Indexes outside 0 to 2 are clamped to the nearest outer lane.
  EXPECT_FLOAT_EQ(game->convertIndexToPosX(-1), 32);
  EXPECT_FLOAT_EQ(game->convertIndexToPosX(3), 288);
}

// Pins each table by its length, its end values and its shortest and longest gap, so a dropped,
// swapped or edited beat is likely to show without listing them all.
TEST_F(Layout, BeatTablesInOrder) {
  const auto waves = PrismBeatWaves::all();
  ASSERT_EQ(waves.size(), 7u);
  struct Row {
    size_t beats;
    float first, last, shortest, longest;
  } rows[] = {
      {86, 0.7023f, 55.7231f, 0.1667f, 2.1829f},   {109, 0.7023f, 56.6472f, 0.1333f, 2.7430f},
      {260, 0.7842f, 110.2749f, 0.0992f, 3.2019f}, {31, 0.7842f, 9.3225f, 0.1836f, 0.6364f},
      {34, 0.7842f, 26.0419f, 0.1786f, 1.8167f},   {38, 0.7842f, 23.6519f, 0.1832f, 2.1667f},
      {64, 1.3835f, 18.9000f, 0.0940f, 0.8846f}};
  for (size_t i = 0; i < 7; ++i) {
    const auto& w = waves[i];
    const Row& r = rows[i];
    // Stops the test before front() and back() could be called on an empty table.
    ASSERT_EQ(w.size(), r.beats) << i;
    EXPECT_NEAR(w.front(), r.first, 1e-4) << i;
    EXPECT_NEAR(w.back(), r.last, 1e-4) << i;
    float lo = 1e9f, hi = 0;
    for (size_t k = 1; k < w.size(); ++k) {
      // Times must rise strictly; two equal beats fail as well.
      ASSERT_GT(w[k], w[k - 1]) << i << " at " << k;
      lo = std::min(lo, w[k] - w[k - 1]);
      hi = std::max(hi, w[k] - w[k - 1]);
    }
    // A gap is the difference of two times, so it gets twice their tolerance.
    EXPECT_NEAR(lo, r.shortest, 2e-4) << i;
    EXPECT_NEAR(hi, r.longest, 2e-4) << i;
  }
  // Single values inside the tables catch a shifted beat that leaves both ends and the extreme
  // gaps as they were.
  EXPECT_NEAR(waves[0][3], 2.45545f, 1e-5);
  EXPECT_NEAR(waves[2][waves[2].size() - 2], 109.9747f, 1e-4);
  EXPECT_NEAR(waves[6][2], 1.8088f, 1e-4);
}
