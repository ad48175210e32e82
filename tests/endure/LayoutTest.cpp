// The layout of a level: safe columns by level, floor tops on their 15 px steps, the basic and
// safe gaps, the column places, the stones, and the arithmetic that lets every safe column
// survive the crush by exactly its extra room minus 20 px.
#include <algorithm>
#include <set>

#include "EndureFixture.h"
#include "Shared/QMHelper.h"
#include "Shared/VisibleArea.h"
#include "bench/support/AllocCount.h"

using namespace engine;
using namespace endure_test;

namespace {

class LayoutTest : public ::testing::TestWithParam<int> {};

// Two surfaces: 320 x 568 points (whole-pixel layout) and 320 x 480 points, where the floor base
// and the gap are fractions.
TEST_P(LayoutTest, EveryLevelKeepsItsRules) {
  EndureStage stage(Platform::Android, "en", 777, GetParam());
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);

  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();
  const float base = static_cast<float>(static_cast<double>(top) * 80 / 568 + 50);
  const float gap = static_cast<float>(static_cast<double>(top) * 140 / 568);
  EXPECT_NEAR(EndureGame::baseFloorTop(top), base, 0.004);
  EXPECT_NEAR(EndureGame::basicGap(top), gap, 0.004);

  std::set<int> steps;
  std::set<int> extrasSeen;
  for (int level = 1; level <= 40; ++level) {
    if (level > 1) game->placeBlocks(8);
    ASSERT_EQ(game->getLevel(), level);
    EXPECT_EQ(game->getLevelLabel()->getString(), formatString("LEVEL:%d", level));
    EXPECT_EQ(game->getFaceState(), 0);
    EXPECT_TRUE(game->isInputEnabled());

    const std::vector<int>& safe = game->getSafeColumns();
    const size_t want = level >= 10 ? 1u : (level >= 5 ? 2u : 0u);
    if (want)
      EXPECT_EQ(safe.size(), want) << "level " << level;
    else
      EXPECT_TRUE(safe.size() == 2 || safe.size() == 3) << "level " << level;
    EXPECT_EQ(std::set<int>(safe.begin(), safe.end()).size(), safe.size());

    ASSERT_EQ(game->getUpperBlocks().size(), 8u);
    float minGap = 99999;
    for (size_t i = 0; i < 8; ++i) {
      const Vec2 up = game->getUpperBlocks()[i]->getOriginalPos();
      const Vec2 low = game->getLowerBlocks()[i]->getOriginalPos();
      minGap = std::min(minGap, up.y - low.y);
    }
    EXPECT_EQ(minGap, EndureGame::basicGap(top)) << "level " << level;

    for (size_t i = 0; i < 8; ++i) {
      const Vec2 up = game->getUpperBlocks()[i]->getOriginalPos();
      const Vec2 low = game->getLowerBlocks()[i]->getOriginalPos();
      EXPECT_FLOAT_EQ(up.x, right / 8 * i);
      EXPECT_EQ(low.x, up.x);
      const float step = (low.y - EndureGame::baseFloorTop(top)) / 15;
      EXPECT_EQ(step, static_cast<int>(step)) << "floor top " << low.y;
      EXPECT_GE(step, 0);
      EXPECT_LE(step, 7);
      steps.insert(static_cast<int>(step));

      const bool isSafe = std::find(safe.begin(), safe.end(), static_cast<int>(i)) != safe.end();
      const float extra = up.y - low.y - EndureGame::basicGap(top);
      if (!isSafe) {
        EXPECT_EQ(extra, 0) << "column " << i << " level " << level;
        continue;
      }
      EXPECT_TRUE(extra == 25 || extra == 40 || extra == 55 || extra == 70) << extra;
      extrasSeen.insert(static_cast<int>(extra));
      // What the crush computes: the ceiling's target less the figure's height.
      const float target = up.y - minGap;
      const float figure = low.y + game->getStandOffset();
      EXPECT_EQ(target - figure, extra - 20) << "column " << i << " level " << level;
    }
  }
  EXPECT_EQ(steps.size(), 8u);
  EXPECT_EQ(extrasSeen.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LayoutTest, ::testing::Values(1136, 960));

// A level's placement shuffles the columns in room made with the scene: once the first levels
// have been laid (their actions' blocks kept), laying one takes nothing from the heap.
TEST(LayoutStorage, ALevelsPlacementTakesNoHeapOnceTheFirstAreLaid) {
  if (!benchalloc::counting()) GTEST_SKIP() << "the sanitizers' allocator is not counted";
  EndureStage stage(Platform::Android, "en", 777, 1136);
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  for (int level = 2; level <= 16; ++level) {
    const uint64_t before = benchalloc::newsThisThread();
    game->placeBlocks(8);
    const uint64_t news = benchalloc::newsThisThread() - before;
    ASSERT_EQ(game->getLevel(), level);
    if (level > 4) {
      EXPECT_EQ(news, 0u) << "level " << level;
    }
    stage.step(60);
  }
}

TEST(LayoutRules, SafeCountsAndFaces) {
  srand48(99);
  std::set<int> early;
  for (int i = 0; i < 200; ++i) early.insert(EndureGame::safeColumnCount(1 + i % 4));
  EXPECT_EQ(early, (std::set<int>{2, 3}));
  for (int level : {5, 9}) EXPECT_EQ(EndureGame::safeColumnCount(level), 2);
  for (int level : {10, 11, 50}) EXPECT_EQ(EndureGame::safeColumnCount(level), 1);

  struct Case {
    float gap;
    int face;
  } cases[] = {{-20, 1}, {0, 1}, {0.5f, 2}, {5, 2}, {30, 2}, {30.5f, 3}, {40, 3}, {41, 4}, {50, 4}};
  for (const Case& c : cases) EXPECT_EQ(EndureGame::faceStateForGap(c.gap), c.face) << c.gap;
}

TEST(LayoutStones, BlocksStackStonesFromTheirEdge) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  // At 568 points: (int)(L / 268 + 2) stones, ceiling blocks (int)(k + 568 * 0.7 / 268) more.
  struct Case {
    float length;
    bool upper;
    int stones;
  } cases[] = {{100, false, 2}, {268, false, 3}, {600, false, 4}, {100, true, 3}, {300, true, 4}};
  for (const Case& c : cases) {
    EndureBlock* block = game->createBlockWithLength(c.length, c.upper);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(static_cast<int>(block->getChildrenCount()), c.stones) << c.length;
    for (int j = 0; j < c.stones; ++j) {
      Node* stone = block->getChildAt(j);
      const float y = c.upper ? 268.0f * j + 134 : -268.0f * j - 134;
      EXPECT_EQ(stone->getPositionY(), y);
      EXPECT_EQ(stone->getPositionX(), stone->getContentSize().width / 2);
      EXPECT_EQ(stone->getContentSize().height, 268);
    }
  }
}

}  // namespace
