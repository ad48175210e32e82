// Bars held through the line, the progress frame, fever and its end.
#include "PrismFixture.h"
#include "engine/draw/NineSlice.h"

using namespace engine;

using Hold = PrismFixture;

namespace {

// Points the hold timer gives over a number of frames: one each time it passes a tenth.
int holdPoints(int frames) {
  float t = 0;
  int points = 0;
  for (int i = 0; i < frames; ++i) {
    t += 1.0f / 60;
    if (t > 0.1f) {
      t = 0;
      ++points;
    }
  }
  return points;
}

}  // namespace

// The part more than 20 below the line breaks off; the held bar ends at the line but never
// gets shorter than 40; its top reaching the line is one more point.
TEST_F(Hold, BarThroughTheLineBreaksAndShrinks) {
  open();
  settle();
  clearEnemies();
  const float line = game->getLineY();
  EnemyDot* bar = addDot(EnemyDot::kBar, 1, line + 50, 120);
  RefPtr<EnemyDot> keep(bar);
  stage.step();
  ASSERT_EQ(game->getEnemies().size(), 2u);
  auto* piece = dynamic_cast<EnemyDot*>(game->getEnemies()[1].get());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->getType(), EnemyDot::kBar);
  EXPECT_FLOAT_EQ(piece->getMHeight(), 50);
  EXPECT_FLOAT_EQ(piece->getPositionX(), game->getLaneX(1));
  EXPECT_FLOAT_EQ(piece->getPositionY(), line - 20);
  EXPECT_NEAR(bar->getMHeight(), 50, 1e-3);
  auto* body = dynamic_cast<NineSlice*>(bar->getMyBody());
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->getPreferredSize().height, 50, 1e-3);
  EXPECT_TRUE(bar->getHasShownDotBoom());
  EXPECT_EQ(game->getGlow(0), static_cast<int>(255 - 255 / 60.0f));
  EXPECT_FLOAT_EQ(game->getYellowDot()->getLineEffect()->getEmissionRate(), 400);
  EXPECT_TRUE(game->isLineSoundOn());

  float shortest = bar->getMHeight();
  int frames = 1;
  while (inEnemies(bar) && frames < 40) {
    stage.step();
    ++frames;
    if (inEnemies(bar)) shortest = std::min(shortest, bar->getMHeight());
  }
  EXPECT_FALSE(inEnemies(bar));
  EXPECT_FLOAT_EQ(shortest, 40);
  EXPECT_EQ(game->getScore(), holdPoints(frames) + 1);
  // The broken-off part fell on by itself and scored nothing.
  EXPECT_TRUE(inEnemies(piece));
  stage.step();
  EXPECT_FLOAT_EQ(game->getYellowDot()->getLineEffect()->getEmissionRate(), 0);
}

// A short bar in a side lane while held: no piece breaks off (it would be 19 or shorter).
TEST_F(Hold, ShortRestStaysOnTheBar) {
  open();
  hold();
  settle();
  clearEnemies();
  const float line = game->getLineY();
  addDot(EnemyDot::kBar, 2, line + 30, 69);  // lower end 39 below the line: rest 19
  stage.step();
  EXPECT_EQ(game->getEnemies().size(), 1u);
  EXPECT_EQ(game->getGlow(2), static_cast<int>(255 - 255 / 60.0f));
  EXPECT_EQ(game->getGlow(1), 0);
}

// A full frame starts fever once; fever keeps progress at the top, turns the red dots on screen
// edible and ends after three seconds with progress 0 while the frame shows the last value.
TEST_F(Hold, FeverFromAFullFrame) {
  open();
  settle();
  clearEnemies();
  const float line = game->getLineY();
  addDot(EnemyDot::kBar, 1, line + 4000, 4010);
  int frames = 0;
  while (!game->isFever() && frames < 900) {
    stage.step();
    ++frames;
  }
  ASSERT_TRUE(game->isFever());
  EXPECT_EQ(game->getProgress(), 100);
  EXPECT_EQ(game->getScore(), 100);
  EXPECT_FLOAT_EQ(game->getProgressFrame()->getTopLeftBar()->getScaleX(), 1);

  const float top = line / 0.3f;
  EnemyDot* onScreen = addDot(EnemyDot::kDanger, 2, top);
  EnemyDot* farAbove = addDot(EnemyDot::kDanger, 0, 2 * top + 50);
  stage.step();
  EXPECT_EQ(onScreen->getType(), EnemyDot::kEdible);
  EXPECT_EQ(onScreen->getColor(), Color3B(21, 133, 156));
  EXPECT_EQ(farAbove->getType(), EnemyDot::kDanger);
  stage.step(59);
  EXPECT_TRUE(game->isFever());
  EXPECT_EQ(game->getProgress(), 100);
  EXPECT_GT(game->getScore(), 100);

  stage.step(125);
  EXPECT_FALSE(game->isFever());
  // Points keep coming from the bar; progress counts again from 0 after the end.
  EXPECT_LT(game->getProgress(), 10);
  EXPECT_FALSE(game->isGameOver());
}

// Fever's end with no point since: progress 0, the frame keeps its last value until a point.
TEST_F(Hold, FrameKeepsItsValueUntilTheNextPoint) {
  open();
  settle();
  clearEnemies();
  addDot(EnemyDot::kBar, 1, game->getLineY() + 3500, 3510);
  while (!game->isFever()) stage.step();
  // Drop the bar; nothing scores until fever ends.
  clearEnemies();
  addDot(EnemyDot::kEdible, 0, 5000);
  stage.step(200);
  ASSERT_FALSE(game->isFever());
  EXPECT_EQ(game->getProgress(), 0);
  EXPECT_FLOAT_EQ(game->getProgressFrame()->getTopLeftBar()->getScaleX(), 1);
  addDot(EnemyDot::kEdible, 1, game->getLineY() - 3);
  stage.step();
  EXPECT_EQ(game->getProgress(), 1);
  EXPECT_FLOAT_EQ(game->getProgressFrame()->getTopLeftBar()->getScaleX(), 0.02f);
}
