// A whole run by taps: into a safe column every level, through crushes of every mode, then into
// a basic column, the result panel and its prompt.
#include <algorithm>
#include <set>

#include "EndureFixture.h"
#include "Shared/Messages.h"
#include "Shared/QMAlertView.h"
#include "engine/store/Settings.h"

using namespace engine;
using namespace endure_test;

namespace {

// Each tap is right of the centre and moves one column, from 7 back to 0, so eight taps reach any
// column: from 6 to 1 takes three.
void tapTo(EndureStage& stage, EndureGame* game, int column) {
  for (int i = 0; i < 8 && game->getPlayerIndex() != column; ++i) {
    stage.tap(Vec2(300, 200));
    stage.step();
  }
}

TEST(EndureRoad, SafeColumnsCarryTheRunUntilABasicOne) {
  EndureStage stage;
  ASSERT_TRUE(stage.ok());
  EndureGame* game = startGame(stage);
  ASSERT_NE(game, nullptr);
  stage.tap(worldOf(game->getPlayButton()));
  stage.step();

  std::set<int> modes;
  constexpr int kSurvive = 12;
  for (int level = 1; level <= kSurvive; ++level) {
    ASSERT_EQ(game->getLevel(), level);
    ASSERT_TRUE(game->isInputEnabled());
    tapTo(stage, game, game->getSafeColumns().front());
    ASSERT_EQ(game->getPlayerIndex(), game->getSafeColumns().front());
    // Stops on the frame the next level is laid, which leaves its whole wait for the taps; a fatal
    // crush keeps the level, and the assertions after the loop report it.
    for (int i = 0; i < seconds(5) && game->getLevel() == level; ++i) stage.step();
    ASSERT_FALSE(game->isGameOver()) << "level " << level;
    ASSERT_EQ(game->getLevel(), level + 1);
    modes.insert(game->getLastCrushMode());
    EXPECT_TRUE(game->getFace()->isVisible());
    EXPECT_FALSE(game->getBlood()->isVisible());
  }
  // The stage's fixed random seed lets the test demand that twelve crushes show all three modes.
  EXPECT_EQ(modes, (std::set<int>{0, 1, 2}));

  const std::vector<int>& safe = game->getSafeColumns();
  ASSERT_EQ(safe.size(), 1u);
  // With one safe column its neighbour must be basic; the remainder turns 8 into column 0 when the
  // safe one is 7.
  tapTo(stage, game, (safe.front() + 1) % 8);
  stage.clearSent();
  for (int i = 0; i < seconds(5) && !game->isGameOver(); ++i) stage.step();
  ASSERT_TRUE(game->isGameOver());
  // The fatal level stays current and is not scored, hence level 13 with a best of 12.
  EXPECT_EQ(game->getLevel(), kSurvive + 1);
  EXPECT_EQ(Settings::instance().getInt("bKey", 0), kSurvive);
  const std::map<std::string, std::string> best{{"best", "12"}};
  EXPECT_EQ(stage.sent(), std::vector<std::string>{envelope(Messages::kShowFullScreenAds, &best)});
  bool prompt = false;
  for (Node* child : game->getChildren()) prompt = prompt || dynamic_cast<QMAlertView*>(child);
  EXPECT_TRUE(prompt);
  EXPECT_TRUE(game->getBlood()->isVisible());
  EXPECT_FALSE(game->getFace()->isVisible());
}

}  // namespace
