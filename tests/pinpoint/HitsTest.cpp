// Contact with the track: eating, sweeping, dying, the combo, the all-blue skill and the
// speed-ups.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PinpointFixture.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/draw/Label.h"

using namespace engine;

namespace {
constexpr int kRed = -1, kBlue = 4, kGreen = 5;
}

TEST_F(PinpointGame, WhatTheDotTouches) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Vec2>> dots;
    std::vector<int> tagsAfter;  // of the planted dots
    int score;
    bool dead;
  } cases[] = {
      {"a blue dot is eaten", {{kBlue, {0, 5}}}, {99}, 1, false},
      {"of two in reach the later child is eaten",
       {{kBlue, {5, 0}}, {kBlue, {-5, 0}}},
       {4, 99},
       1,
       false},
      {"a red dot kills", {{kRed, {0, 10}}}, {-1}, 0, true},
      {"a red dot just out of reach is passed", {{kRed, {0, 25}}}, {-1}, 0, false},
      {"an eaten dot is nothing", {{99, {0, 0}}}, {99}, 0, false},
      {"an eaten dot does not hide a live red one",
       {{kRed, {4, 0}}, {99, {0, 0}}},
       {-1, 99},
       0,
       true},
      {"green sweeps every dot within 400, red ones too",
       {{kBlue, {0, 300}}, {kRed, {100, 200}}, {kGreen, {0, 0}}, {kBlue, {0, 401}}, {99, {10, 10}}},
       {99, 99, 99, 4, 99},
       3,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    clearTrack();
    std::vector<Node*> dots = plant(c.dots);
    stage->step();
    for (size_t i = 0; i < dots.size(); ++i) {
      EXPECT_EQ(dots[i]->getTag(), c.tagsAfter[i]) << "dot " << i;
      if (c.tagsAfter[i] == 99 && c.dots[i].first != 99) {
        EXPECT_FALSE(dots[i]->isVisible());
      }
    }
    EXPECT_EQ(game->getScore(), c.score);
    EXPECT_EQ(game->getScoreLabel()->getString(), formatString("%04d", c.score));
    EXPECT_EQ(game->isGameOver(), c.dead);
    EXPECT_EQ(game->isControllable(), !c.dead);
    EXPECT_EQ(effectCount("hit_red.mp3"), c.dead ? 1 : 0);
  }
}

TEST_F(PinpointGame, BlueHitsAlternateTheirSoundAndFillTheCombo) {
  start();
  clearTrack();
  for (int i = 0; i < 3; ++i) {
    plant({{kBlue, {0, 0}}}, static_cast<size_t>(i));
    stage->step();
  }
  EXPECT_EQ(game->getScore(), 3);
  EXPECT_EQ(game->getBlueHits(), 3);
  EXPECT_EQ(effectCount("hit_blue_01.mp3"), 2);
  EXPECT_EQ(effectCount("hit_blue_02.mp3"), 1);
  EXPECT_FLOAT_EQ(game->getCombo(), 3);
  EXPECT_FLOAT_EQ(game->getParticles()->getEmissionRate(), 4.0f / 50 * 100);
  Node* halo = game->getDotNode()->getChildByTag(7);
  EXPECT_TRUE(halo->isVisible());
  stage->step(10);
  EXPECT_FLOAT_EQ(game->getComboBarLeft()->getScaleX(), 3.0f / 50);
  EXPECT_FLOAT_EQ(game->getComboBarRight()->getScaleX(), 3.0f / 50);
}

namespace {
// The blue sprites flying from eaten dots into the player's dot.
int flyers(PinpointMain* game) {
  int n = 0;
  for (Node* child : game->getDotNode()->getChildren())
    n += dynamic_cast<Sprite*>(child) && child->getTag() == -1 && child->getLocalZOrder() == 0;
  return n;
}
}  // namespace

TEST_F(PinpointGame, AnEatenDotFliesForItsPlaceInItsPieceAgainstThePlayersPlace) {
  // The dot is eaten right under the player; its flight lasts the distance between its own
  // position in its piece and the player's position, over 1600, and at least 0.1 s.
  struct Case {
    float pieceY;
    double seconds;
  } cases[] = {{0, 0.1}, {100, 0.1}, {300, 300.0 / 1600}, {1300, 1300.0 / 1600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieceY);
    start();
    clearTrack();
    Node* piece = game->getSegments()[0].get();
    piece->stopAllActions();
    piece->setRotation(0);
    piece->setScale(1);
    piece->setAnchor(Vec2(0, 0));
    piece->setPosition(0, c.pieceY);
    std::vector<Node*> dots = plant({{kBlue, {0, 0}}});
    EXPECT_NEAR(dots[0]->getPosition().distance(dotAt()), c.pieceY, 1e-3);
    stage->step();
    ASSERT_EQ(dots[0]->getTag(), 99);
    ASSERT_EQ(flyers(game), 1);
    const int frames = static_cast<int>(c.seconds * 60);
    stage->step(frames - 2);
    EXPECT_EQ(flyers(game), 1) << "still flying";
    stage->step(4);
    EXPECT_EQ(flyers(game), 0) << "landed";
  }
}

TEST_F(PinpointGame, TheFiftiethBlueDotStartsTheSkillButASweepNeverDoes) {
  // A sweep fills the combo to 50 without the skill.
  start();
  clearTrack();
  begin();
  game->setCombo(47);
  plant({{kGreen, {0, 0}},
         {kBlue, {0, 100}},
         {kBlue, {0, 150}},
         {kBlue, {0, 200}},
         {kBlue, {0, 250}}});
  stage->step();
  EXPECT_FLOAT_EQ(game->getCombo(), 50);
  EXPECT_FALSE(game->isAllBlue());

  start();
  clearTrack();
  begin();
  game->setCombo(49);
  plant({{kBlue, {0, 0}}});
  stage->step();
  EXPECT_TRUE(game->isAllBlue());
  EXPECT_FLOAT_EQ(game->getCombo(), 0);
  EXPECT_FLOAT_EQ(game->getSpeed(), -500);
  EXPECT_FLOAT_EQ(game->getSavedSpeed(), -250);
  EXPECT_FLOAT_EQ(game->getHitRadius(), 50);
  EXPECT_FLOAT_EQ(game->getParticles()->getEmissionRate(), 100);
  ASSERT_NE(game->getChildByTag(PinpointMain::kComboBgTag), nullptr);

  // During the skill a red dot is eaten, and from farther away.
  plant({{kRed, {0, 40}}}, 1);
  stage->step();
  EXPECT_FALSE(game->isGameOver());
  EXPECT_EQ(game->getScore(), 2);
  EXPECT_FLOAT_EQ(game->getCombo(), 0);  // the skill does not count

  // Red dots of a piece near the screen stay eatable after the skill; higher up they turn deadly.
  Node* nearPiece = game->getSegments()[2].get();
  Node* farPiece = game->getSegments()[9].get();
  nearPiece->setPositionY(1500);  // about 0 when the skill ends, 1500 points lower
  RefPtr<Sprite> nearRed = Sprite::create("pinpt_dot.png");
  RefPtr<Sprite> nearRed2 = Sprite::create("pinpt_dot.png");
  RefPtr<Sprite> farRed = Sprite::create("pinpt_dot.png");
  RefPtr<Sprite> farRed2 = Sprite::create("pinpt_dot.png");
  nearRed->setPosition(-3000, 0);  // out of the way of the player
  nearRed2->setPosition(-3100, 0);
  farRed->setColor(Color3B(230, 0, 18));
  farRed2->setColor(Color3B(230, 0, 18));
  nearPiece->addChild(nearRed.get());
  nearPiece->addChild(nearRed2.get());
  farPiece->addChild(farRed.get());
  farPiece->addChild(farRed2.get());
  ASSERT_GT(farPiece->getPositionY(), 568 + 200 + 1500 + 100);
  stage->step(60 * 3 - 2);
  EXPECT_TRUE(game->isAllBlue());
  stage->step(3);
  EXPECT_FALSE(game->isAllBlue());
  EXPECT_FLOAT_EQ(game->getSpeed(), -250);
  EXPECT_FLOAT_EQ(game->getHitRadius(), 25);
  ASSERT_EQ(nearRed->getParent(), nearPiece);
  EXPECT_LT(nearPiece->getPositionY(), 568 + 200);
  EXPECT_EQ(nearRed->getTag(), 4);
  EXPECT_EQ(farRed->getTag(), -1);
  stage->step(20);
  EXPECT_EQ(farRed->getColor(), Color3B(230, 0, 18));
  EXPECT_EQ(game->getChildByTag(PinpointMain::kComboBgTag), nullptr);
}

TEST_F(PinpointGame, PiecesMadeDuringTheSkillTurnBlue) {
  start();
  clearTrack();
  begin();
  game->startSkillAllBlueWithDuration(3);
  // Pieces leave and new ones are made until one holds red dots.
  int reds = 0;
  for (int tries = 0; tries < 40 && reds == 0; ++tries) {
    game->getSegments()[0]->setPositionY(-301);
    stage->step(2);
    Node* piece = game->getSegments().back().get();
    Node* holder = piece->getChildrenCount() == 1 ? piece->getChildAt(0) : piece;
    stage->step(8);
    for (Node* dot : holder->getChildren()) {
      if (dot->getTag() != -1) continue;
      ++reds;
      EXPECT_EQ(dot->getColor(), Color3B(0, 157, 230));
    }
  }
  EXPECT_GT(reds, 0);
  EXPECT_TRUE(game->isAllBlue());
}

TEST_F(PinpointGame, ADeathDuringTheSkillStaysDeadWhenTheSkillEnds) {
  start();
  clearTrack();
  begin();
  game->startSkillAllBlueWithDuration(3);  // its end is due in 3 s
  game->stopSkillAllBlueWithDuration(0);   // over early: red kills again
  plant({{kRed, {0, 0}}});
  stage->step();
  ASSERT_TRUE(game->isGameOver());
  EXPECT_FLOAT_EQ(game->getSpeed(), 0);
  std::vector<float> ys;
  for (const auto& p : game->getSegments()) ys.push_back(p->getPositionY());
  stage->step(60 * 2);
  // The death: the track stands and fades, the dot shrinks away, the head-up items rise, no
  // touch is taken.
  EXPECT_FLOAT_EQ(game->getSpeed(), 0);
  ASSERT_EQ(game->getSegments().size(), ys.size());
  EXPECT_FLOAT_EQ(game->getDotNode()->getScale(), 0);
  EXPECT_EQ(game->getSegments()[0]->getOpacity(), 0);
  EXPECT_FLOAT_EQ(game->getScoreLabel()->getPositionY(), 568 - 30 - 35 + 200);
  EXPECT_NE(game->getEndPanel(), nullptr);
  EXPECT_FALSE(game->onTouchBegan(nullptr));
  // The skill's own end comes 3 s after its start: it gives back nothing to a dead run. The
  // track stays where it stood and no new pieces come.
  stage->step(60 * 2);
  EXPECT_FLOAT_EQ(game->getSpeed(), 0);
  ASSERT_EQ(game->getSegments().size(), ys.size());
  for (size_t i = 0; i < ys.size(); ++i)
    EXPECT_FLOAT_EQ(game->getSegments()[i]->getPositionY(), ys[i]) << "piece " << i;
  plant({{kBlue, {0, 0}}, {kRed, {0, 5}}}, 1);
  stage->step();
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_EQ(effectCount("hit_red.mp3"), 1);
}

TEST_F(PinpointGame, ScoresPastAThresholdSpeedTheTrackUpOncePerScoring) {
  start();
  clearTrack();
  begin();
  // 9 by a sweep, then the tenth by a blue dot.
  std::vector<std::pair<int, Vec2>> nine{{kGreen, {0, 0}}};
  for (int i = 1; i < 9; ++i) nine.push_back({kBlue, {0, 40.0f * i}});
  plant(nine);
  stage->step();
  EXPECT_EQ(game->getScore(), 9);
  EXPECT_FLOAT_EQ(game->getSpeed(), -250);
  plant({{kBlue, {0, 0}}}, 1);
  stage->step();
  EXPECT_EQ(game->getScore(), 10);
  EXPECT_FLOAT_EQ(game->getSpeed(), -300);
  bool shown = false;
  for (Node* child : game->getDotNode()->getChildren())
    if (auto* l = dynamic_cast<Label*>(child))
      shown |= l->getString() == "SPEED UP" && l->getColor() == Color3B(255, 223, 4);
  EXPECT_TRUE(shown);
  // A sweep over two thresholds (50 and 100) speeds up once now and once at the next scoring.
  std::vector<std::pair<int, Vec2>> many{{kGreen, {0, 0}}};
  for (int i = 1; i < 95; ++i)
    many.push_back({kBlue, {static_cast<float>(i % 7) * 5 - 15, 30 + 3.5f * i}});
  plant(many, 2);
  stage->step();
  EXPECT_EQ(game->getScore(), 105);
  EXPECT_FLOAT_EQ(game->getSpeed(), -350);
  EXPECT_FLOAT_EQ(game->getCombo(), 50);  // full, but only a blue dot starts the skill
  game->setCombo(0);
  plant({{kBlue, {0, 0}}}, 3);
  stage->step();
  EXPECT_EQ(game->getScore(), 106);
  EXPECT_FLOAT_EQ(game->getSpeed(), -400);
  EXPECT_EQ(game->getScoreLabel()->getString(), "0106");
}

TEST_F(PinpointGame, AnUntaggedDotWithABlueChildIsEatable) {
  start();
  clearTrack();
  std::vector<Node*> dots = plant({{kRed, {0, 0}}});
  Sprite* inner = Sprite::create("pinpt_dot.png");
  inner->setColor(Color3B(0, 157, 230));
  dots[0]->addChild(inner);
  stage->step();
  EXPECT_FALSE(game->isGameOver());
  EXPECT_EQ(dots[0]->getTag(), 99);
  EXPECT_EQ(game->getScore(), 1);
}

TEST_F(PinpointGame, PopUpsOverLeaveTheirLabelsToTheNextOnesWithTheirOwnTextAndSize) {
  start();
  clearTrack();
  begin();
  auto shown = [&] {
    std::vector<Label*> out;
    for (Node* child : game->getDotNode()->getChildren())
      if (auto* l = dynamic_cast<Label*>(child)) out.push_back(l);
    return out;
  };
  // Each row scores, then waits; the labels beside the dot then, by text and font size.
  struct Row {
    int points;
    double wait;
    std::vector<std::pair<std::string, float>> labels;
  };
  const Row rows[] = {
      {1, 0, {{"1", 20}}},
      {2, 1.0, {{"1", 20}, {"2", 20}}},                    // the first still shown: two at once
      {3, 0, {{"3", 20}}},                                 // both over: one of theirs shows 3
      {4, 3.0, {{"3", 20}, {"4", 20}, {"SPEED UP", 30}}},  // 10 passes the first threshold
      {5, 0, {{"5", 20}}},
      {6, 0, {{"5", 20}, {"6", 20}}},
      {7, 0, {{"5", 20}, {"6", 20}, {"7", 20}}},  // the kept SPEED UP label is not a score's
  };
  double pending = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.points);
    if (pending > 0) stage->advance(pending);
    game->showScoreNearDot(r.points);
    std::vector<std::pair<std::string, float>> got;
    for (Label* l : shown()) {
      got.emplace_back(l->getString(), l->getFontSize());
      if (l->getString() == std::to_string(r.points)) {
        EXPECT_EQ(l->getPosition(), Vec2(20, 0));
        EXPECT_EQ(l->getOpacity(), 0);
        EXPECT_EQ(l->getColor(), Color3B(255, 255, 255));
      }
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.labels);
    pending = r.wait;
  }
  // The label used again fades in again.
  stage->step(6);
  const std::vector<Label*> last = shown();
  ASSERT_EQ(last.size(), 3u);
  for (Label* l : last) EXPECT_GT(l->getOpacity(), 0) << l->getString();
}
