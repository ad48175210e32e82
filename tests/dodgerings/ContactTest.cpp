// The contact test and the death: a ring closer than 60 px to the dot, once the run has
// started, blows the dot up once; a second later the end layer comes up.
#include "DodgeGame.h"

using namespace engine;

TEST_F(DodgeGame, ARingCloserThanSixtyPixelsEndsTheRun) {
  struct Case {
    Vec2 offset;
    bool contact;
  } cases[] = {{{59.9f, 0}, true}, {{60, 0}, false},  {{60.5f, 0}, false},   {{0, 0}, true},
               {{0, -59}, true},   {{36, 48}, false}, {{35.9f, 47.9f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
    start();
    startAndRelease();
    ringNextToDot(c.offset);
    stage->step();
    EXPECT_EQ(game->isDead(), c.contact);
  }
}

TEST_F(DodgeGame, NoContactBeforeTheFirstTouch) {
  start();
  ringNextToDot(Vec2(0, 0));
  stage->step(30);
  EXPECT_FALSE(game->isDead());
  startAndRelease();
  EXPECT_TRUE(game->isDead());
}

TEST_F(DodgeGame, DeathBurstsTheDotOnceAndBringsTheEndLayerASecondLater) {
  start();
  hold(3);
  ringNextToDot(Vec2(10, 10));
  stage->step();
  ASSERT_TRUE(game->isDead());
  EXPECT_FALSE(game->isHolding());
  EXPECT_FLOAT_EQ(game->getPlayer()->getEmissionRate(), 0);
  // The loop stopped with every effect, then the burst.
  const auto& calls = stage->audio().calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].op, AudioCall::Op::StopAllEffects);
  EXPECT_EQ(calls.back().op, AudioCall::Op::PlayEffect);
  EXPECT_EQ(calls.back().file, "boom.mp3");
  ParticleSystem* bomb = nullptr;
  for (Node* child : game->getChildren())
    if (auto* p = dynamic_cast<ParticleSystem*>(child);
        p && p != game->getPlayer() && p->getLocalZOrder() == 13)
      bomb = p;
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->getPosition(), dot());
  EXPECT_FLOAT_EQ(bomb->getScale(), 2);

  // Scrolling has stopped with the finger still down; no second burst.
  const float y = game->getPatterns()[0]->getPositionY();
  stage->step(58);
  EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), y);
  EXPECT_EQ(stage->audio().effectFiles(), (std::vector<std::string>{"running.mp3", "boom.mp3"}));
  EXPECT_FALSE(game->isPanelShown());
  EXPECT_TRUE(stage->sent().empty());
  stage->step(2);
  EXPECT_TRUE(game->isPanelShown());
  EXPECT_EQ(stage->sentNames(), (std::vector<std::string>{"showFullScreenAds"}));
}
