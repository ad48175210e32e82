// The play scene before the hit: the flyer's kinematics frame by frame, rows and clouds laid out
// ahead of it, scoring and culling.
#include <gtest/gtest.h>

#include <cmath>

#include "Hover/HoverGameScene.h"
#include "HoverStage.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
const Vec2 kCentre(160, 284);  // 320 x 568 points

struct Flight : ::testing::Test {
  HoverStage stage;
  HoverGameScene* game = nullptr;
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    stage.run(HoverGameScene::createScene());
    game = stage.top<HoverGameScene>();
    ASSERT_NE(game, nullptr);
  }
  // Taps until the flyer drifts the way asked (the first direction is drawn at random).
  void startDrifting(float sign) {
    stage.tap(Vec2(10, 10));
    stage.step();
    if (game->getTargetVelocity().x * sign < 0) {
      stage.tap(Vec2(10, 10));
      stage.step();
    }
    ASSERT_GT(game->getTargetVelocity().x * sign, 0);
  }
  // A point in the opening of a row, level with its girders.
  static Vec2 inOpening(const HoverHammer* row) {
    return Vec2(row->getM_gapX() + row->getM_gap() / 2, row->getPositionY());
  }
};

}  // namespace

TEST_F(Flight, NothingMovesBeforeTheFirstTapWhileRowsAndCloudsAreLaidOut) {
  for (size_t frame = 1; frame <= 12; ++frame) {
    stage.step();
    EXPECT_EQ(game->getFlyer()->getPosition(), Vec2(kCentre.x, 185));
    EXPECT_EQ(game->getHammers().size(), std::min<size_t>(frame, 9)) << "frame " << frame;
    EXPECT_EQ(game->getClouds().size(), std::min<size_t>(frame, 8)) << "frame " << frame;
  }
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_EQ(game->getScoreLabel()->getString(), "0");
  const auto& rows = game->getHammers();
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i]->getPositionY(), kCentre.y + 150 + 200 * i);
    EXPECT_EQ(rows[i]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(rows[i]->getM_gap(), 120);
    EXPECT_GE(rows[i]->getM_gapX(), 40);
    EXPECT_LE(rows[i]->getM_gapX(), 200);
  }
  float below = kCentre.y;
  for (const auto& cloud : game->getClouds()) {
    const float rise = cloud->getPositionY() - below;
    EXPECT_GE(rise, 70);
    EXPECT_LE(rise, 130);
    EXPECT_GE(cloud->getPositionX(), 0);
    EXPECT_LE(cloud->getPositionX(), 360);
    EXPECT_EQ(cloud->getLocalZOrder(), -1);
    below = cloud->getPositionY();
  }
}

TEST_F(Flight, VelocityEasesTowardsTheTargetAndTiltFollows) {
  stage.step();
  stage.tap(Vec2(10, 10));
  stage.step();
  ASSERT_TRUE(game->isStarted());
  const Vec2 target = game->getTargetVelocity();
  EXPECT_EQ(std::fabs(target.x), 300);
  EXPECT_EQ(target.y, 120);
  EXPECT_EQ(stage.audio().effectFiles(), std::vector<std::string>{"bladeloop.mp3"});

  // The state after that first frame, then the model of the frame step for 30 more.
  Vec2 v = target * (3 * kDt);
  Vec2 p = Vec2(kCentre.x, 185) + v * kDt;
  float rotation = (std::copysign(20.0f, target.x) - 0) * kDt * 5;
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_NEAR(game->getVelocity().x, v.x, 1e-3);
    EXPECT_NEAR(game->getVelocity().y, v.y, 1e-3);
    EXPECT_NEAR(game->getFlyer()->getPositionX(), p.x, 1e-2);
    EXPECT_NEAR(game->getFlyer()->getPositionY(), p.y, 1e-2);
    EXPECT_NEAR(game->getFlyer()->getRotation(), rotation, 1e-3);
    stage.step();
    v = v + (target - v) * (3 * kDt);
    p = p + v * kDt;
    rotation += (std::copysign(20.0f, v.x) - rotation) * kDt * 5;
  }
}

TEST_F(Flight, TapReversesTheDriftFromStanding) {
  stage.tap(Vec2(10, 10));
  stage.step(20);
  const Vec2 before = game->getTargetVelocity();
  ASSERT_GT(std::fabs(game->getVelocity().x), 100);
  stage.audio().clearCalls();
  stage.tap(Vec2(300, 500));
  stage.step();
  EXPECT_EQ(game->getTargetVelocity(), Vec2(-before.x, before.y));
  // The x velocity was zeroed, then eased by one frame towards the new target.
  EXPECT_NEAR(game->getVelocity().x, -before.x * 3 * kDt, 1e-3);
  EXPECT_EQ(stage.audio().effectFiles(), std::vector<std::string>{"jump.mp3"});
}

TEST_F(Flight, TheFlyerWrapsRoundTheSides) {
  struct Case {
    float sign, startX, wrappedX;
  } cases[] = {{-1, 0.5f, 320}, {1, 319.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    startDrifting(c.sign);
    stage.step(30);  // up to speed
    Node* flyer = game->getFlyer();
    flyer->setPosition(c.startX, flyer->getPositionY());
    stage.step();
    EXPECT_EQ(flyer->getPositionX(), c.wrappedX);
    stage.step();
    EXPECT_NE(flyer->getPositionX(), c.wrappedX);
    EXPECT_GE(flyer->getPositionX(), 0);
    EXPECT_LE(flyer->getPositionX(), 320);
  }
}

TEST_F(Flight, ARowScoresOnceWhenTheFlyerRisesAboveIt) {
  stage.step(9);
  HoverHammer* row = game->getHammers()[0].get();
  Node* flyer = game->getFlyer();
  Vec2 at = inOpening(row);
  flyer->setPosition(at.x, at.y - 30);
  stage.step(3);
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_FALSE(row->getHasPassed());
  flyer->setPosition(at.x, at.y + 0.25f);
  stage.step();
  EXPECT_EQ(game->getScore(), 1);
  EXPECT_TRUE(row->getHasPassed());
  EXPECT_FALSE(game->isHit());
  stage.step(5);
  EXPECT_EQ(game->getScore(), 1);
  EXPECT_EQ(game->getScoreLabel()->getString(), "1");
}

TEST_F(Flight, AContactInTheFrameOfPassingStillScores) {
  stage.step(9);
  HoverHammer* row = game->getHammers()[1].get();
  // Just above the row, over the left girder: the probe touches it and the row is passed.
  game->getFlyer()->setPosition(row->getM_gapX() - 40, row->getPositionY() + 1);
  stage.step();
  EXPECT_TRUE(game->isHit());
  EXPECT_EQ(game->getScore(), 2);  // the row below it counts as well
}

TEST_F(Flight, RowsAndCloudsFarBelowTheFlyerAreRemoved) {
  stage.step(12);
  const auto rows = game->getHammers();
  const HoverHammer* third = rows[2].get();
  // Just far enough above the first row to drop it, in the third row's opening.
  Node* flyer = game->getFlyer();
  const float y = rows[0]->getPositionY() + kCentre.y + 20 + 0.5f;
  flyer->setPosition(inOpening(third).x, y);
  stage.step();
  ASSERT_FALSE(game->isHit());
  const auto& now = game->getHammers();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(now.front().get(), rows[1].get());
  EXPECT_EQ(rows[0]->getParent(), nullptr);
  // The next frame brings one new row on top of the eight that are left.
  stage.step();
  ASSERT_EQ(now.size(), 9u);
  EXPECT_FLOAT_EQ(now.back()->getPositionY(), rows.back()->getPositionY() + 200);
  for (const auto& cloud : game->getClouds()) EXPECT_GE(cloud->getPositionY(), y - kCentre.y - 20);
}

TEST_F(Flight, TheCameraKeepsTheFlyerCentredHoweverHighItClimbs) {
  stage.tap(Vec2(10, 10));
  stage.step(2);
  Node* flyer = game->getFlyer();
  // Far past where a bounded camera top would stop (32767 points up).
  for (float y : {1000.0f, 40000.0f, 200000.0f}) {
    flyer->setPosition(160, y);
    stage.step(2);
    ASSERT_FALSE(game->isHit());
    const Vec2 onScreen = game->getWorld()->convertToWorldSpace(flyer->getPosition());
    EXPECT_NEAR(onScreen.y, kCentre.y, 1.0) << y;
    // Sideways the camera never moves: the boundary is one screen wide.
    EXPECT_EQ(game->getWorld()->getPositionX(), 0) << y;
  }
}
