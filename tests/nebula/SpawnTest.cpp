// Levels, the two spawners and the time stop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "NebulaFixture.h"
#include "Shared/QMHelper.h"
#include "Shared/VisibleArea.h"

using namespace engine;

namespace {

// Checks the level table, the timed spawning of UFOs and gems, their fade-in, and the time stop on
// a started game. Tests either call a spawner directly and look at the newest entry of the ship or
// gem list, or pass one long frame to update so that a timed check falls due. Spawned objects stay
// harmless and uncollectable until their fade-in ends, which the tests read from their tags.
// Random results are checked by counts over many spawns, or exactly by seeding the generator again
// and repeating the draws in the same order.
TEST_F(NebulaPlay, TheLevelRowsAndTheRuleBeyondThem) {
  start();
  struct Case {
    int level;
    int scoreToNext, maxShips, maxGems;
    // The upper bound of the random speed added to a new UFO's basic 100; 0 means that nothing is
    // added.
    float extra;
  } cases[] = {{0, 2, 20, 2, 0},   {3, 15, 30, 3, 0},  {4, 20, 35, 3, 10}, {6, 30, 35, 2, 20},
               {8, 40, 40, 2, 20}, {9, 50, 40, 2, 20}, {12, 80, 40, 2, 20}};
  for (const Case& c : cases) {
    game->setLevel(c.level);
    const NLevelInfo row = game->getCurrentLevelInfo();
    EXPECT_EQ(row.scoreToNext, c.scoreToNext) << "level " << c.level;
    EXPECT_EQ(row.maxShips, c.maxShips) << "level " << c.level;
    EXPECT_EQ(row.maxGems, c.maxGems) << "level " << c.level;
    EXPECT_EQ(row.extraSpeedMax, c.extra) << "level " << c.level;
  }
}

TEST_F(NebulaPlay, NewUfosFlyFasterFromLevelFour) {
  start();
  struct Case {
    int level;
    float low, high;
  } cases[] = {{0, 100, 100}, {3, 100, 100}, {4, 100, 110}, {6, 100, 120}, {11, 100, 120}};
  for (const Case& c : cases) {
    game->setLevel(c.level);
    float most = 0;
    for (int i = 0; i < 40; ++i) {
      game->randomGenerateEnemy();
      const float v = game->getShips().back()->getBasicSpeed();
      EXPECT_GE(v, c.low) << "level " << c.level;
      EXPECT_LE(v, c.high) << "level " << c.level;
      most = std::max(most, v);
    }
    // Staying within the range would also hold for a constant 100, so one of the 40 draws must
    // pass the middle: above 105 on level 4, above 110 on level 6. Levels without extra speed have
    // nothing to show here.
    if (c.high > c.low) {
      EXPECT_GT(most, c.low + (c.high - c.low) / 2) << "level " << c.level;
    }
  }
}

// The count before the check decides both results: with 14 ships one is added, making 15, yet the
// next interval is still the short one. At 20, the limit of the first level's row, no ship is
// added.
TEST_F(NebulaPlay, UfosCheckOftenUntilFifteenShipsThenRarelyUpToTheRowLimit) {
  start();
  freeze();
  player()->setPosition(160, 284);
  struct Case {
    size_t ships;  // on the field before the check, the rocket included
    bool adds;
    float low, high;  // the next interval
  } cases[] = {       // in rising order: each case only adds to the field of the one before
               {1, true, 1, 3},
               {14, true, 1, 3},
               {15, true, 3, 6},
               {19, true, 3, 6},
               {20, false, 3, 6}};
  for (const Case& c : cases) {
    while (game->getShips().size() < c.ships) ufoAt(Vec2(-1000, -1000), false);
    // A frame as long as the longest interval reaches the check (new UFOs are still harmless).
    game->update(6.0f);
    EXPECT_EQ(game->getShips().size(), c.ships + (c.adds ? 1 : 0)) << c.ships << " ships";
    EXPECT_GE(game->getEnemyInterval(), c.low) << c.ships << " ships";
    EXPECT_LT(game->getEnemyInterval(), c.high) << c.ships << " ships";
    // The timer starts again even when the field is full and nothing was added.
    EXPECT_EQ(game->getEnemyTimer(), 0);
  }
}

// Two gems are the limit on the first level, so the check that falls due leaves the count alone
// but still draws a new interval and restarts the timer.
TEST_F(NebulaPlay, AFullFieldAddsNoGemButDrawsTheNextCheck) {
  start();
  freeze();
  player()->setPosition(160, 284);
  while (game->getGems().size() < 2) gemAt(Vec2(-1000, -1000), 0);
  game->update(6.0f);
  EXPECT_EQ(game->getGems().size(), 2u);
  EXPECT_GE(game->getGemInterval(), 3);
  EXPECT_LT(game->getGemInterval(), 6);
  EXPECT_EQ(game->getGemTimer(), 0);
}

TEST_F(NebulaPlay, NothingIsCollectableOrDangerousDuringItsFadeIn) {
  start();
  freeze();
  const Vec2 here(160, 284);
  player()->setPosition(here);
  game->randomGenerateEnemy();
  SpaceShip* ufo = game->getShips().back().get();
  // The spawner drew a random speed and turn; clearing both keeps the UFO where the test puts it.
  ufo->setBasicSpeed(0);
  ufo->setDirection(kStraight);
  game->randomGenerateGen();
  Node* gem = game->getGems().back().get();
  EXPECT_EQ(gem->getTag(), 0);
  EXPECT_EQ(ufo->getTag(), -1);
  // After 55 steps both fade-ins are still running, so the next frame tests contact just before
  // they end.
  for (int i = 0; i < 55; ++i) {
    stage->step();
    ufo->setPosition(here + Vec2(40, 0));  // clear of the rocket, on its gem
    gem->setPosition(here + Vec2(40, 0));
  }
  player()->setPosition(here + Vec2(40, 0));
  ufo->setPosition(here + Vec2(40, 0));
  frame();
  EXPECT_FALSE(game->isGameOver());
  EXPECT_NE(gem->getParent(), nullptr);
  // The rocket moves away before the tags change, otherwise it would touch the UFO and the gem as
  // soon as they become live.
  player()->setPosition(here - Vec2(100, 0));
  // These references keep both objects valid for the checks below even if the game lets go of
  // them.
  RefPtr<Node> keepGem(gem);
  RefPtr<SpaceShip> keepUfo(ufo);
  stage->step(10);  // the fade-ins end
  EXPECT_EQ(ufo->getTag(), 1);
  EXPECT_GE(gem->getTag(), 1);
  EXPECT_LE(gem->getTag(), 3);
}

TEST_F(NebulaPlay, GemKindsComeEightCoinsInTen) {
  start();
  int kinds[4] = {0, 0, 0, 0};
  for (int i = 0; i < 600; ++i) game->randomGenerateGen();
  // Seventy steps outlast the fade-in, after which a gem's tag gives its kind, 1 to 3, in place of
  // 0.
  stage->step(70);
  // Each kind's picture: the coin bare, the two gems under their shell.
  struct Look {
    const char* picture;
    bool shell;
  } looks[4] = {
      {"", false}, {"nr_coin.png", false}, {"nr_gem_02.png", true}, {"nr_gem_01.png", true}};
  // A missing shell picture must stop the test here, since two null textures would compare as
  // equal below.
  auto* shell = Sprite::create("nr_gem_shell.png")->getTexture();
  ASSERT_NE(shell, nullptr);
  for (const auto& gem : game->getGems()) {
    const int tag = gem->getTag();
    // Skipped gems are not lost: the sum after the loop must match the size of the list, so a gem
    // left without a kind fails there. It also means that entry 0 of the looks is never read.
    if (tag < 1 || tag > 3) continue;
    ++kinds[tag];
    auto* picture = dynamic_cast<Sprite*>(gem->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture(), Sprite::create(looks[tag].picture)->getTexture()) << tag;
    ASSERT_EQ(picture->getChildrenCount(), looks[tag].shell ? 1u : 0u) << tag;
    if (looks[tag].shell) {
      EXPECT_EQ(static_cast<Sprite*>(picture->getChildAt(0))->getTexture(), shell) << tag;
    }
  }
  EXPECT_EQ(kinds[1] + kinds[2] + kinds[3], static_cast<int>(game->getGems().size()));
  // Of 600 gems, eight in ten make 480 and one in ten makes 60. The margins are about six and four
  // standard deviations, wide enough for random draws.
  EXPECT_NEAR(kinds[1], 480, 60);
  EXPECT_NEAR(kinds[2], 60, 30);
  EXPECT_NEAR(kinds[3], 60, 30);
}

TEST_F(NebulaPlay, UfosTurnEachWayOrFlyStraightByThirds) {
  start();
  int ways[3] = {0, 0, 0};
  for (int i = 0; i < 600; ++i) {
    game->randomGenerateEnemy();
    // The direction serves as the index, so its three values have to be 0, 1 and 2.
    ++ways[game->getShips().back()->getDirection()];
  }
  // An even split of 600 gives 200 each; the margin of 45 is nearly four standard deviations.
  for (int way = 0; way < 3; ++way) EXPECT_NEAR(ways[way], 200, 45) << "direction " << way;
  // A rocket never starts turning.
  EXPECT_EQ(player()->getDirection(), kStraight);
}

TEST_F(NebulaPlay, ASecondTimeStopLengthensTheFirstSilently) {
  start();
  freeze();
  player()->setPosition(160, 284);
  SpaceShip* ufo = ufoAt(Vec2(40, 40));
  ufo->setBasicSpeed(100);
  // With a speed and a turn set, both the position and the heading would change if the stop let
  // the UFO move.
  ufo->setDirection(kTurnClockwise);
  const float heading = ufo->getRotation();
  game->activePauseShipsEffect();
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(ufo->getPosition(), Vec2(40, 40));
  EXPECT_EQ(ufo->getRotation(), heading);
  game->activePauseShipsEffect();
  EXPECT_EQ(count("timestop.mp3"), 1);
  // The second stop adds its 3 s to the total and leaves the elapsed 2 s alone, so 4 s remain.
  EXPECT_FLOAT_EQ(game->getTimeStopDuration(), 6);
  EXPECT_NEAR(game->getTimeStopElapsed(), 2, 1e-3);
  // This makes 358 of the 360 frames. Stopping two short, then going one past the end, keeps
  // rounding in the summed frame times from deciding the result.
  for (int i = 0; i < 238; ++i) frame();
  EXPECT_TRUE(game->isTimeStopActive());
  // The dial shows the part that is left: 2 frames of 360 are about 0.56 percent. The tolerance is
  // smaller than one frame's share of 0.28.
  EXPECT_NEAR(game->getTimeStopBar()->getPercentage(), 100.0f / 360 * 2, 0.2f);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(game->isTimeStopActive());
  // The UFO gets one more frame after the end of the stop in which to move.
  frame();
  EXPECT_NE(ufo->getPosition(), Vec2(40, 40));
  // A later stop: the sound again, the same dial in the middle of the hud, a fresh 3 s.
  ProgressTimer* bar = game->getTimeStopBar();
  // The dial outlives the stop and stays on the hud, which is why the later stop can use the same
  // one.
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getParent(), game->getHud());
  EXPECT_EQ(bar->getPosition(), VisibleArea::center());
  for (int i = 0; i < 30; ++i) frame();
  game->activePauseShipsEffect();
  EXPECT_EQ(count("timestop.mp3"), 2);
  EXPECT_EQ(game->getTimeStopBar(), bar);
  EXPECT_FLOAT_EQ(game->getTimeStopDuration(), 3);
  EXPECT_EQ(game->getTimeStopElapsed(), 0);
  EXPECT_TRUE(game->isTimeStopActive());
}

}  // namespace

namespace {

// The draws of a new gem and a new UFO, in their order: x, then y, then the kind or the turn,
// the extra speed and the heading.
TEST_F(NebulaPlay, SpawnsDrawTheirPlaceXFirstThenTheRest) {
  struct Case {
    bool ufo;
    int level;
  } cases[] = {{false, 0}, {true, 0}, {true, 6}};
  const float W = 320, H = 568;
  for (long seed : {7L, 99L, 2024L}) {
    for (const Case& c : cases) {
      start();
      game->setLevel(c.level);
      // Seeding comes after the start and the level change, so that no draw made by them shifts
      // the sequence. The second seeding below rewinds it for the repeat.
      srand48(seed);
      if (c.ufo) {
        game->randomGenerateEnemy();
      } else {
        game->randomGenerateGen();
      }
      srand48(seed);
      // From here each call must match the spawner's in order and number, as one draw too many or
      // too few changes all later values. Places keep 5 points from the edges: x from 5 to 315, y
      // from 5 to 563.
      const float x = QMHelper::random(5, W - 5);
      const float y = QMHelper::random(5, H - 5);
      SCOPED_TRACE(::testing::Message()
                   << "seed " << seed << (c.ufo ? " ufo" : " gem") << " level " << c.level);
      if (!c.ufo) {
        const int d = QMHelper::randomIndex(10);
        Node* gem = game->getGems().back().get();
        EXPECT_EQ(gem->getPosition(), Vec2(x, y));
        RefPtr<Node> keep(gem);
        // Far from the rocket, the gem cannot be collected while its fade-in runs out.
        gem->setPosition(-1000, -1000);
        stage->step(70);  // the fade-in ends
        // Draws 0 to 7 give a coin, 8 gives kind 2 and 9 gives kind 3.
        EXPECT_EQ(gem->getTag(), d < 8 ? 1 : d - 6);
        continue;
      }
      const int turn = QMHelper::randomIndex(3);
      float speed = 100;
      // Without extra speed the spawner makes no draw for it, so a draw here on level 0 would
      // spoil the heading that follows.
      if (game->getCurrentLevelInfo().extraSpeedMax > 0)
        speed +=
            static_cast<float>(QMHelper::random01() * game->getCurrentLevelInfo().extraSpeedMax);
      const float heading = QMHelper::random(0, 360);
      SpaceShip* ufo = game->getShips().back().get();
      EXPECT_EQ(ufo->getPosition(), Vec2(x, y));
      // The order of this table is the meaning of the draw: 0 turns anticlockwise, 1 clockwise, 2
      // flies straight.
      const TurningDirection turns[] = {kTurnAnticlockwise, kTurnClockwise, kStraight};
      EXPECT_EQ(ufo->getDirection(), turns[turn]);
      EXPECT_FLOAT_EQ(ufo->getBasicSpeed(), speed);
      EXPECT_FLOAT_EQ(ufo->getRotation(), heading);
    }
  }
}

}  // namespace
