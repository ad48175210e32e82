// Meeting falling dots at the line: which player's dot catches what, when a danger dot ends the
// run, and that nothing meets while the dots are still sliding.
#include "PrismFixture.h"

using namespace engine;

namespace {

struct Case {
  const char* name;
  bool held;
  int lane;
  int type;
  bool caught;
  bool over;
};

}  // namespace

using Catch = PrismFixture;

TEST_F(Catch, WhoMeetsWhat) {
  const Case cases[] = {
      {"white middle released", false, 1, EnemyDot::kEdible, true, false},
      {"white middle held", true, 1, EnemyDot::kEdible, false, false},
      {"white left held", true, 0, EnemyDot::kEdible, true, false},
      {"white right held", true, 2, EnemyDot::kEdible, true, false},
      {"white left released", false, 0, EnemyDot::kEdible, false, false},
      {"red middle released", false, 1, EnemyDot::kDanger, true, true},
      {"red left released", false, 0, EnemyDot::kDanger, false, false},
      {"red middle held", true, 1, EnemyDot::kDanger, false, false},
      {"red right held", true, 2, EnemyDot::kDanger, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    if (c.held) hold();
    settle();
    clearEnemies();
    const int before = game->getScore();
    EnemyDot* dot = addDot(c.type, c.lane, game->getLineY() - 3);
    RefPtr<EnemyDot> keep(dot);
    stage.step();
    EXPECT_EQ(!inEnemies(dot), c.caught);
    EXPECT_EQ(game->getScore() - before, c.caught ? 1 : 0);
    EXPECT_EQ(game->isGameOver(), c.over);
    EXPECT_EQ(played("gameover.mp3"), c.over ? 1u : 0u);
    // A caught white dot is eaten with a sound; a caught red dot is not.
    EXPECT_EQ(played("eat_01.mp3"), c.caught && c.type == EnemyDot::kEdible ? 1u : 0u);
    if (c.caught && c.held) {
      EXPECT_EQ(game->getLeftFrame()->getOpacity(), game->getGlow(1));
    }
    if (c.held) release();
    stage.step();
  }
}

// Pressed and released faster than the dots settle: nothing can be met.
TEST_F(Catch, SlidingDotsMeetNothing) {
  open();
  clearEnemies();
  hold();
  stage.step();
  ASSERT_FALSE(game->isMainCharInPos());
  EnemyDot* red = addDot(EnemyDot::kDanger, 0, game->getLineY() - 3);
  EnemyDot* white = addDot(EnemyDot::kEdible, 2, game->getLineY() - 3);
  stage.step();
  EXPECT_FALSE(game->isGameOver());
  EXPECT_TRUE(inEnemies(red));
  EXPECT_TRUE(inEnemies(white));
  EXPECT_EQ(game->getScore(), 0);
}

// Two white catches in one frame play one eat sound; the next frame's catch plays the other.
TEST_F(Catch, EatSoundsAlternateOncePerFrame) {
  open();
  hold();
  settle();
  clearEnemies();
  addDot(EnemyDot::kEdible, 0, game->getLineY() - 3);
  addDot(EnemyDot::kEdible, 2, game->getLineY() - 3);
  addDot(EnemyDot::kEdible, 0, game->getLineY() + 12);
  stage.step();
  EXPECT_EQ(game->getScore(), 2);
  EXPECT_EQ(played("eat_01.mp3"), 1u);
  EXPECT_EQ(played("eat_02.mp3"), 0u);
  stage.step();
  EXPECT_EQ(game->getScore(), 3);
  EXPECT_EQ(played("eat_02.mp3"), 1u);
}

// Lifting either of two fingers merges the dots; a cancelled touch leaves them divided.
TEST_F(Catch, TouchEndsAndCancels) {
  open();
  stage.down(Vec2(50, 300), 1);
  stage.down(Vec2(250, 300), 2);
  stage.step();
  EXPECT_EQ(game->getTouching(), 1);
  stage.up(Vec2(250, 300), 2);
  stage.step();
  EXPECT_EQ(game->getTouching(), 0);
  stage.up(Vec2(50, 300), 1);
  stage.down(Vec2(50, 300), 3);
  stage.step();
  stage.cancel(Vec2(50, 300), 3);
  stage.step();
  EXPECT_EQ(game->getTouching(), 1);
}

// Dots nobody meets fall on below the bottom edge and are dropped; a wave follows.
TEST_F(Catch, MissedDotsFallAwayAndTheNextWaveComes) {
  open();
  clearEnemies();
  EnemyDot* missed = addDot(EnemyDot::kEdible, 0, 4);
  RefPtr<EnemyDot> keep(missed);
  stage.step();
  EXPECT_TRUE(inEnemies(missed));
  stage.step();
  EXPECT_FALSE(inEnemies(missed));
  EXPECT_EQ(missed->getParent(), nullptr);
  const int wave = game->getWaveIndex();
  stage.step();
  EXPECT_EQ(game->getWaveIndex(), wave + 1);
  EXPECT_FALSE(game->getEnemies().empty());
  EXPECT_EQ(game->getScore(), 0);
}
