// Building waves: the rows' patterns, bars only where beats lie far enough apart, positions;
// and single dots from the simple spawner, which the play step lets fall harmlessly.
#include <map>

#include "PrismFixture.h"
#include "engine/draw/ColorLayer.h"

using namespace engine;

using Waves = PrismFixture;

namespace {

struct Row {
  std::map<int, EnemyDot*> lanes;  // lane -> dot
};

}  // namespace

// The first row of a wave measures its span from time 0: at -300 the first beat of table 0
// spans 147.5 points, so its middle is a bar half the time, 68.7 to 110.0 long.
TEST_F(Waves, FirstRowBarsAndReleasedPattern) {
  open();
  const float top = game->getLineY() / 0.3f;
  int bars = 0;
  const int draws = 300;
  for (int i = 0; i < draws; ++i) {
    clearEnemies();
    game->addEnemyByWave({0.7023f});
    ASSERT_EQ(game->getEnemies().size(), 3u);
    for (int lane = 0; lane < 3; ++lane) {
      auto* dot = dynamic_cast<EnemyDot*>(game->getEnemies()[lane].get());
      ASSERT_NE(dot, nullptr);
      EXPECT_FLOAT_EQ(dot->getPositionX(), game->getLaneX(lane));
      EXPECT_NEAR(dot->getPositionY(), top + 50 + 0.7023f * 210, 1e-3);
      if (lane == 1) {
        ASSERT_NE(dot->getType(), EnemyDot::kDanger);
        if (dot->getType() == EnemyDot::kBar) {
          ++bars;
          EXPECT_GE(dot->getMHeight(), 68.7f);
          EXPECT_LE(dot->getMHeight(), 110.0f);
        }
      } else {
        EXPECT_NE(dot->getType(), EnemyDot::kBar);
      }
    }
  }
  EXPECT_GT(bars, draws / 3);
  EXPECT_LT(bars, draws * 2 / 3);
}

// Beats 80 / (0.7 |speed|) apart or closer never make bars; a little farther apart they may.
TEST_F(Waves, BarsNeedRoomPerSpeed) {
  struct Case {
    int phase;      // 0 normal, 1 hell, 2 heaven
    float closest;  // seconds: the largest gap that gives no bar
  } cases[] = {{0, 0.380f}, {2, 0.285f}, {1, 0.228f}};
  for (const Case& c : cases) {
    open();
    if (c.phase == 1) game->toHell();
    if (c.phase == 2) game->toHeaven();
    SCOPED_TRACE(game->getSpeed());
    for (float gap : {c.closest, c.closest + 0.05f}) {
      // The first beat comes at the gap too, so every row spans the same.
      std::vector<float> wave;
      for (int k = 1; k <= 40; ++k) wave.push_back(gap * k);
      clearEnemies();
      game->addEnemyByWave(wave);
      int bars = 0;
      for (auto& n : game->getEnemies())
        bars += static_cast<EnemyDot*>(n.get())->getType() == EnemyDot::kBar;
      if (gap == c.closest) {
        EXPECT_EQ(bars, 0);
      } else {
        EXPECT_GT(bars, 0);
      }
    }
  }
}

// Rows alternate: released rows fill all three lanes, held rows have danger in the middle
// mostly and the same kind on both sides or none; later beats stand higher.
TEST_F(Waves, RowsAlternate) {
  open();
  clearEnemies();
  std::vector<float> wave;
  for (int k = 1; k <= 60; ++k) wave.push_back(0.9f * k);
  game->addEnemyByWave(wave);
  std::map<float, Row> rows;
  for (auto& n : game->getEnemies()) {
    auto* dot = static_cast<EnemyDot*>(n.get());
    rows[dot->getPositionY()].lanes[game->convertPosToLineIndex(dot->getPosition())] = dot;
  }
  ASSERT_EQ(rows.size(), wave.size());
  int index = 0;
  int loneMiddles = 0;
  for (auto& [y, row] : rows) {
    ASSERT_EQ(row.lanes.count(1), 1u);
    if (index % 2 == 0) {
      EXPECT_EQ(row.lanes.size(), 3u);
      EXPECT_NE(row.lanes[1]->getType(), EnemyDot::kDanger);
      EXPECT_NE(row.lanes[0]->getType(), EnemyDot::kBar);
    } else {
      EXPECT_NE(row.lanes[1]->getType(), EnemyDot::kBar);
      loneMiddles += row.lanes.size() == 1;
      for (int side : {0, 2}) {
        if (!row.lanes.count(side)) continue;
        EXPECT_NE(row.lanes[side]->getType(), EnemyDot::kDanger);
        if (row.lanes.count(2 - side)) {
          EXPECT_EQ(row.lanes[side]->getType(), row.lanes[2 - side]->getType());
        }
      }
    }
    ++index;
  }
  EXPECT_LT(loneMiddles, 20);
}

// The simple spawner keeps to the three lanes and its dots fall away without effect.
TEST_F(Waves, SingleDotsStayInLanesAndFallAway) {
  open();
  settle();
  clearEnemies();
  for (int i = 0; i < 200; ++i) game->randomAddEnemy();
  int strips = 0;
  for (auto& n : game->getEnemies()) {
    const float x = n->getPositionX();
    EXPECT_TRUE(x == game->getLaneX(0) || x == game->getLaneX(1) || x == game->getLaneX(2)) << x;
    strips += dynamic_cast<ColorLayer*>(n.get()) != nullptr;
  }
  EXPECT_GT(strips, 0);
  for (int i = 0; i < 60 * 60 && !game->getEnemies().empty(); ++i) {
    // Keep the wave from refilling: stop once the list is empty.
    stage.step();
    if (game->getWaveIndex() > 0) break;
  }
  EXPECT_EQ(game->getWaveIndex(), 1);
  EXPECT_FALSE(game->isGameOver());
  EXPECT_EQ(game->getScore(), 0);
}
