// Two players: the halves, the bump, the rival cuts, the lives and the two-player panel.
#include <gtest/gtest.h>

#include "NebulaFixture.h"

using namespace engine;

namespace {

// Plays the two-player game with both rockets placed by hand and checks steering, bumps, cuts and
// the end of the game. Player 1 has the lower half and player 2 the upper one. A cut happens when
// a piece of one rocket's trail lies on the other rocket, and it costs that other rocket a life;
// the third ends the game. The tests therefore set positions first, run a frame, then read trails,
// deaths, labels and the panel. SetUp leaves the rockets about 412 points apart, well clear of a
// bump.
struct NebulaDuo : NebulaPlay {
  void SetUp() override {
    NebulaPlay::SetUp();
    start(true);
    freeze();
    player(0)->setPosition(60, 100);
    player(1)->setPosition(260, 460);
  }
  // Gives the ship n trail pieces, all lying far from everything.
  void growTrail(SpaceShip* ship, int n) {
    // This far off the screen the pieces touch neither rocket until a test moves one.
    for (int i = 0; i < n; ++i) pieceAt(ship, Vec2(-500, -500));
  }
  // Lays the ship's nearest piece on the rival and runs a frame.
  void cut(SpaceShip* cutter, SpaceShip* rival) {
    // The front of the trail is the piece nearest the ship. The cutter needs at least one piece,
    // and the rival must already be in place, as its position is copied here.
    cutter->getTrails().front()->setPosition(rival->getPosition());
    frame();
  }
};

TEST_F(NebulaDuo, EachHalfSteersItsOwnRocket) {
  struct Step {
    TouchPhase phase;
    int id;
    Vec2 at;
    // The directions expected after the row. Player 2's controls are mirrored: the left side turns
    // player 1 anticlockwise but player 2 clockwise.
    TurningDirection p1, p2;
  } script[] = {
      {TouchPhase::Began, 1, Vec2(40, 400), kStraight, kTurnClockwise},           // upper left
      {TouchPhase::Began, 2, Vec2(40, 100), kTurnAnticlockwise, kTurnClockwise},  // lower left
      {TouchPhase::Ended, 1, Vec2(40, 400), kTurnAnticlockwise, kStraight},
      {TouchPhase::Began, 3, Vec2(300, 500), kTurnAnticlockwise, kTurnAnticlockwise},
      {TouchPhase::Ended, 3, Vec2(300, 500), kTurnAnticlockwise, kStraight},
      {TouchPhase::Began, 4, Vec2(300, 100), kTurnClockwise, kStraight},
      // Lifted in the other half: that half's rocket straightens.
      {TouchPhase::Moved, 2, Vec2(40, 450), kTurnClockwise, kStraight},
      {TouchPhase::Began, 5, Vec2(250, 500), kTurnClockwise, kTurnAnticlockwise},
      {TouchPhase::Ended, 2, Vec2(40, 450), kTurnClockwise, kStraight},
  };
  // The touches add up from row to row. When finger 4 lands at the lower right while finger 2 is
  // still down at the lower left, the newer touch decides and player 1 turns clockwise.
  for (const Step& s : script) {
    touch(s.phase, s.id, s.at);
    stage->step();
    EXPECT_EQ(player(0)->getDirection(), s.p1) << "finger " << s.id;
    EXPECT_EQ(player(1)->getDirection(), s.p2) << "finger " << s.id;
  }
}

TEST_F(NebulaDuo, RocketsThatMeetBothTurnRound) {
  // 9 points apart, inside the bump's range of 10.
  player(0)->setPosition(160, 280);
  player(1)->setPosition(160, 289);
  player(0)->setRotation(0);
  player(1)->setRotation(180);
  frame();
  EXPECT_FLOAT_EQ(player(0)->getRotation(), 180);
  // Each bump adds 180 without wrapping round, so 180 becomes 360 and not 0.
  EXPECT_FLOAT_EQ(player(1)->getRotation(), 360);
  frame();  // still within 10: round again
  EXPECT_FLOAT_EQ(player(0)->getRotation(), 360);
  // Exactly 10 apart is already out of range, so the rotation stays as it was.
  player(1)->setPosition(160, 290);
  frame();
  EXPECT_FLOAT_EQ(player(0)->getRotation(), 360);
  // One sound for each bump, not one for each rocket.
  EXPECT_EQ(count("rocket_bomb.mp3"), 2);
}

TEST_F(NebulaDuo, ACutRocketKeepsItsFarHalfAndGoesHome) {
  struct Case {
    // Half the pieces go, rounded down: 5 loses 2 and keeps 3, while a single piece loses none.
    int pieces, kept;
  } cases[] = {{5, 3}, {1, 1}, {4, 2}};  // the third cut ends the game
  int deaths = 0;
  for (const Case& c : cases) {
    SpaceShip* p1 = player(0);
    SpaceShip* p2 = player(1);
    p2->cleanTails();
    growTrail(p2, c.pieces);
    // A copy taken before the cut, so the pieces that were dropped can still be compared and asked
    // for their parent.
    const SpaceShip::Trail before = p2->getTrails();
    if (p1->getTrails().empty()) growTrail(p1, 1);
    p2->setPosition(200, 300);
    cut(p1, p2);
    ++deaths;
    ASSERT_EQ(p2->getTrails().size(), static_cast<size_t>(c.kept)) << c.pieces << " pieces";
    // With 5 pieces and 3 kept, indices 2, 3 and 4 of the old trail become 0, 1 and 2.
    for (int i = 0; i < c.kept; ++i)  // the far ones, the tail among them
      EXPECT_EQ(p2->getTrails()[i].get(), before[before.size() - c.kept + i].get());
    for (size_t i = 0; i < before.size() - c.kept; ++i) EXPECT_EQ(before[i]->getParent(), nullptr);
    EXPECT_EQ(p2->getPosition(), Vec2(160, 568 - 50));
    EXPECT_EQ(game->getDeathsP2(), deaths);
  }
}

TEST_F(NebulaDuo, WithoutATrailThereIsNoCut) {
  // 16 points apart, so no bump interferes either.
  player(0)->setPosition(160, 284);
  player(1)->setPosition(160, 300);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(game->getDeathsP1(), 0);
  EXPECT_EQ(game->getDeathsP2(), 0);
  EXPECT_FALSE(game->isGameOver());
}

TEST_F(NebulaDuo, ThreeCutsEndTheGameForTheWinnerNamed) {
  growTrail(player(0), 1);
  // Each cut sends player 2 home, so it is put back every time. Player 1's single piece is not
  // used up and serves all three cuts.
  for (int i = 0; i < 3; ++i) {
    player(1)->setPosition(200, 300);
    cut(player(0), player(1));
  }
  EXPECT_TRUE(game->isGameOver());
  EXPECT_FALSE(game->isStarted());
  EXPECT_EQ(game->getLivesLabelP2()->getString(), "0");
  EXPECT_EQ(game->getLivesLabelP1()->getString(), "3");
  Node* panel = game->getResultPanel();
  ASSERT_NE(panel, nullptr);
  // Player 1's picture (upright, low) is the winner's.
  std::vector<Sprite*> banners;
  // The panel's own children at depth 101 include the two banners; the cast keeps the sprites
  // among them.
  for (Node* child : panel->getChildren())
    if (child->getLocalZOrder() == 101)
      if (auto* s = dynamic_cast<Sprite*>(child)) banners.push_back(s);
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0]->getPosition(), Vec2(160, 165));
  EXPECT_EQ(banners[0]->getRotation(), 0);
  EXPECT_EQ(banners[1]->getRotation(), 180);
  EXPECT_EQ(banners[0]->getContentSize(), Sprite::create("nr_youwin.png")->getContentSize());
  EXPECT_NE(banners[0]->getTexture(), banners[1]->getTexture());
  EXPECT_EQ(banners[0]->getTexture(), Sprite::create("nr_youwin.png")->getTexture());
  EXPECT_EQ(stage->sent().back(), R"({"calling_method_name":"showFullScreenAds"})");
  Node* replay = panel->getChildByTag(6);
  Node* home = panel->getChildByTag(99);
  ASSERT_NE(replay, nullptr);
  ASSERT_NE(home, nullptr);
  // The buttons stand 80 points to either side of the centre at 160.
  EXPECT_EQ(replay->getPositionX(), 240);
  EXPECT_EQ(home->getPosition(), Vec2(80, replay->getPositionY()));
  const Vec2 at = player(0)->getPosition();
  frame();
  EXPECT_EQ(player(0)->getPosition(), at);  // over: nothing moves
}

TEST_F(NebulaDuo, PlayerOnesTrailIsTestedFirst) {
  growTrail(player(0), 1);
  growTrail(player(1), 1);
  // Brings both players to two deaths, one cut at a time, so that the next one decides for either.
  for (int i = 0; i < 2; ++i) {
    player(1)->setPosition(200, 300);
    cut(player(0), player(1));
    player(0)->setPosition(100, 200);
    cut(player(1), player(0));
  }
  // Third cut of both in the same frame.
  player(0)->setPosition(100, 200);
  player(1)->setPosition(250, 300);
  player(0)->getTrails().front()->setPosition(player(1)->getPosition());
  player(1)->getTrails().front()->setPosition(player(0)->getPosition());
  const size_t sent = stage->sent().size();
  frame();
  // Both trails are tested in that frame even though the first cut already ends the game, so both
  // counts reach 3.
  EXPECT_EQ(game->getDeathsP2(), 3);
  EXPECT_EQ(game->getDeathsP1(), 3);
  EXPECT_EQ(game->getLivesLabelP1()->getString(), "0");
  EXPECT_EQ(stage->sent().size(), sent + 1);  // one panel
  int panels = 0;
  for (Node* child : game->getChildren())
    if (child->getLocalZOrder() == 101) ++panels;
  EXPECT_EQ(panels, 1);
  Node* panel = game->getResultPanel();
  ASSERT_NE(panel, nullptr);
  // The upright banner is player 1's. It shows the win because player 2's third death is found
  // first.
  for (Node* child : panel->getChildren())
    if (child->getLocalZOrder() == 101 && child->getRotation() == 0) {
      EXPECT_EQ(static_cast<Sprite*>(child)->getTexture(),
                Sprite::create("nr_youwin.png")->getTexture());
    }
}

TEST_F(NebulaDuo, OnlyCoinsNoUfosAndNoScoreShown) {
  for (int i = 0; i < 50; ++i) game->randomGenerateGen();
  // Ten updates of 6 s make a minute of play, and the two rockets must still be the only ships.
  for (int i = 0; i < 10; ++i) game->update(6.0f);
  EXPECT_EQ(game->getShips().size(), 2u);
  stage->step(70);
  for (const auto& gem : game->getGems()) EXPECT_EQ(gem->getTag(), 1);
  EXPECT_FALSE(game->getScoreLabel()->isVisible());
  EXPECT_FALSE(game->getLevelLabel()->isVisible());
  // A score of 30 must leave the level at 0 here.
  game->setScore(30);
  frame();
  EXPECT_EQ(game->getLevel(), 0);
  EXPECT_EQ(game->getLivesLabelP2()->getRotation(), 180);
}

}  // namespace
