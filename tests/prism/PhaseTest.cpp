// The phase clock: stalls and a clock going back left out, the three phases in turn, dots above the
// screen dropped.
#include "PrismFixture.h"

using namespace engine;

using Phase = PrismFixture;

TEST_F(Phase, ClockAndPhases) {
  open();
  clearEnemies();
  auto frame = [&](double gap) {
    stage.addClock(gap);
    stage.step();
  };
  EXPECT_FLOAT_EQ(game->getSpeed(), PrismGame::kNormalSpeed);
  frame(1.0 / 60);
  const float counted = game->getPhaseClock();
  EXPECT_NEAR(counted, 1.0 / 60, 0.002);
  frame(0.7);  // a stall: left out
  EXPECT_FLOAT_EQ(game->getPhaseClock(), counted);
  frame(-3600);  // the clock set back, as when its 32-bit count wraps: left out too
  EXPECT_FLOAT_EQ(game->getPhaseClock(), counted);
  frame(1.0 / 60);
  EXPECT_GT(game->getPhaseClock(), counted);

  struct Change {
    float before;
    int phase;
    float speed;
    Color3B mask;
  } changes[] = {{15.22f, 1, PrismGame::kHellSpeed, Color3B(231, 152, 157)},
                 {56.49f, 2, PrismGame::kHeavenSpeed, Color3B(232, 225, 217)},
                 {109.99f, 0, PrismGame::kNormalSpeed, Color3B(157, 203, 211)}};
  const float top = game->getLineY() / 0.3f;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.phase);
    clearEnemies();
    EnemyDot* hidden = addDot(EnemyDot::kEdible, 0, top * 1.2f + 40);
    EnemyDot* hiddenBar = addDot(EnemyDot::kBar, 1, top * 1.2f + 60, 30);   // lower end above
    EnemyDot* hangingBar = addDot(EnemyDot::kBar, 2, top * 1.2f + 60, 90);  // reaches below
    EnemyDot* seen = addDot(EnemyDot::kEdible, 2, top);
    game->setPhaseClock(c.before);
    frame(1.0 / 120);  // not yet
    EXPECT_NE(game->getPhase(), c.phase);
    frame(1.0 / 60);
    EXPECT_EQ(game->getPhase(), c.phase);
    EXPECT_FLOAT_EQ(game->getSpeed(), c.speed);
    EXPECT_EQ(game->getSoftMask()->getForeground()->getColor(), c.mask);
    EXPECT_FALSE(inEnemies(hidden));
    EXPECT_FALSE(inEnemies(hiddenBar));
    EXPECT_TRUE(inEnemies(hangingBar));
    EXPECT_TRUE(inEnemies(seen));
    stage.step(30);  // the tint settles on the phase's colour
  }
  EXPECT_LT(game->getPhaseClock(), 0.1f);
  EXPECT_EQ(game->getTintLayer()->getColor(), Color3B(38, 24, 49));
}
