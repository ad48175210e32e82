// The crush: every mode against the remaining gap over the figure (face, blood, the way on),
// the columns closing, the smoke at the still blocks, and when a move still counts.
#include "EndureFixture.h"
#include "Shared/VisibleArea.h"
#include "engine/audio/recorder/RecorderAudio.h"

using namespace engine;
using namespace endure_test;

namespace {

constexpr size_t kColumn = 3;

// Frames from the start of a crush to its crash and to its end.
double crashAt(int mode) { return mode == 1 ? 2.1 : 1.3; }
double endAt(int mode) { return mode == 1 ? 3.1 : 2.3; }

struct GapCase {
  int mode;
  float extra;  // room over the basic gap in the figure's column
  float gap;    // what remains over the figure
  int face;
  bool survives;
};

class CrushGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(CrushGapTest, RemainingGapDecides) {
  const GapCase& c = GetParam();
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  std::vector<float> extras(8, 0.0f);
  extras[kColumn] = c.extra;
  shapeLevel(game, extras);
  moveTo(game, static_cast<int>(kColumn));
  stage.step();

  std::vector<float> floors, ceilings;
  for (size_t i = 0; i < 8; ++i) {
    floors.push_back(game->getLowerBlocks()[i]->getPositionY());
    ceilings.push_back(game->getUpperBlocks()[i]->getPositionY());
  }
  stage.audio().clearCalls();
  game->startCrush(c.mode);
  EXPECT_EQ(game->getFaceState(), 1);
  EXPECT_EQ(game->getMinGap(), EndureGame::basicGap(VisibleArea::topY()));
  const std::vector<float>& still = c.mode == 2 ? ceilings : floors;
  float mean = 0;
  for (float y : still) mean += y;
  EXPECT_NEAR(game->getMeanY(), mean / 8, 1e-3);

  stage.step(seconds(crashAt(c.mode)) + 1);
  EXPECT_FALSE(game->isInputEnabled());
  EXPECT_EQ(game->getSmokeClose()->getPosition(), Vec2(VisibleArea::center().x, game->getMeanY()));
  EXPECT_EQ(game->getFaceState(), c.face);
  stage.step(seconds(0.15));
  EXPECT_EQ(game->getBlood()->isVisible(), !c.survives);
  EXPECT_EQ(game->getFace()->isVisible(), c.survives);
  const Vec2 ceiling = game->getUpperBlocks()[kColumn]->getTargetPos();
  if (!c.survives) {
    EXPECT_EQ(game->getBlood()->getPosition(), ceiling + Vec2(20, 0));
  }
  EXPECT_EQ(ceiling.y - game->getRobber()->getPositionY(), c.gap);

  // Every other column closes exactly: its ceiling's bottom on its floor's top.
  for (size_t i = 0; i < 8; ++i) {
    if (i == kColumn) continue;
    EXPECT_EQ(game->getUpperBlocks()[i]->getPositionY(), game->getLowerBlocks()[i]->getPositionY())
        << "column " << i;
  }
  const std::vector<std::string> effects = stage.audio().effectFiles();
  EXPECT_EQ(effects,
            (std::vector<std::string>{"rock_shake.mp3", "rock_fall.mp3", "rock_crash.mp3"}));

  stage.step(seconds(endAt(c.mode) - crashAt(c.mode)));
  EXPECT_EQ(game->isGameOver(), !c.survives);
  EXPECT_EQ(game->getResultPanel() != nullptr, !c.survives);
  stage.step(seconds(0.45));
  EXPECT_EQ(game->getLevel(), c.survives ? 2 : 1);
  if (c.survives) {
    EXPECT_EQ(game->getFaceState(), 0);
    EXPECT_TRUE(game->isInputEnabled());
  }
}

std::vector<GapCase> gapCases() {
  std::vector<GapCase> cases;
  const GapCase perMode[] = {
      {0, 25, 5, 2, true},  {0, 40, 20, 2, true}, {0, 50, 30, 2, true}, {0, 60, 40, 3, true},
      {0, 55, 35, 3, true}, {0, 70, 50, 4, true}, {0, 24, 4, 2, false}, {0, 0, -20, 1, false},
  };
  for (int mode : {0, 1, 2})
    for (GapCase c : perMode) {
      c.mode = mode;
      cases.push_back(c);
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, CrushGapTest, ::testing::ValuesIn(gapCases()));

struct MoveCase {
  int mode;
  double tapAt;
  bool moves;
};

class CrushMoveTest : public ::testing::TestWithParam<MoveCase> {};

// The figure stands in unsafe column 2; column 3 has room. A tap to the right counts until the
// input closes: 1.0 s in mode 0, the crash in modes 1 and 2.
TEST_P(CrushMoveTest, MovesCountUntilTheInputCloses) {
  const MoveCase& c = GetParam();
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  std::vector<float> extras(8, 0.0f);
  extras[3] = 40;
  shapeLevel(game, extras);
  moveTo(game, 2);
  stage.step();
  game->startCrush(c.mode);
  stage.step(seconds(c.tapAt));
  if (c.mode == 2) {
    // The figure rides up with its floor.
    EndureBlock* floor = game->getLowerBlocks()[2].get();
    EXPECT_EQ(game->getRobber()->getPositionY(), floor->getPositionY() + 20);
    EXPECT_GT(floor->getPositionY(), floor->getOriginalPos().y);
  }
  stage.tap(Vec2(300, 200));
  stage.step(seconds(endAt(c.mode) - c.tapAt) + 2);
  EXPECT_EQ(game->getPlayerIndex(), c.moves ? 3 : 2);
  EXPECT_EQ(game->isGameOver(), !c.moves);
  EXPECT_EQ(game->getBlood()->isVisible(), !c.moves);
}

INSTANTIATE_TEST_SUITE_P(Windows, CrushMoveTest,
                         ::testing::Values(MoveCase{0, 0.9, true}, MoveCase{0, 1.1, false},
                                           MoveCase{1, 2.0, true}, MoveCase{1, 2.2, false},
                                           MoveCase{2, 1.2, true}, MoveCase{2, 1.4, false}));

// A move in the very frame of the crash: the crash tests the column the figure is in, and its
// verdict is the one the end of the crush keeps. Column 2's floor is high, column 3's low and
// roomy, so testing one column's ceiling against the other's figure would disagree.
TEST(CrushFrame, MoveInTheCrashFrameIsJudgedOnItsColumn) {
  for (int frame = seconds(2.1) - 3; frame <= seconds(2.1) + 3; ++frame) {
    EndureStage stage;
    ASSERT_TRUE(stage.ok());
    EndureGame* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    std::vector<float> extras(8, 0.0f);
    extras[3] = 40;
    shapeLevel(game, extras, {{2, 235}, {3, 130}});
    moveTo(game, 2);
    stage.step();
    game->startCrush(1);
    stage.step(frame);
    stage.tap(Vec2(300, 200));
    stage.step(seconds(1.1));  // past the end of the crush, before the next level
    const bool moved = game->getPlayerIndex() == 3;
    EXPECT_EQ(game->getBlood()->isVisible(), !moved) << "tap before frame " << frame;
    EXPECT_EQ(game->isGameOver(), !moved) << "tap before frame " << frame;
    EXPECT_EQ(game->getFaceState(), moved ? 2 : 1) << "tap before frame " << frame;
  }
}

}  // namespace
