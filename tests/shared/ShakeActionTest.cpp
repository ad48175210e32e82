// The shake action on a running node, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Shared/ShakeAction.h"
#include "engine/action/Actions.h"
#include "engine/scene/Scene.h"
#include "support/TestStage.h"

namespace {

// Runs shakes on a node at (100, 200) in a running scene and steps the stage frame by frame,
// checking how far the node strays and that it ends where the shake found it. The scene must be
// running before a test adds an action, as stepping the stage is what advances it. The fixed seed
// makes numbers drawn from the drand48 family repeat from run to run.
class Shake : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene* scene = engine::Scene::create();
    stage.run(scene);
    node = engine::Node::create();
    node->setPosition(100, 200);
    scene->addChild(node);
    srand48(1234);
  }
  support::TestStage stage;
  engine::Node* node = nullptr;
};

TEST_F(Shake, JoltsWithinStrengthTimesProgressAndEndsAtHome) {
  struct Case {
    float duration, sx, sy;
  };
  for (Case c : {Case{0.5f, 10, 10}, Case{1.0f, 20, 3}, Case{0.25f, 0, 8}}) {
    SCOPED_TRACE(c.sx);
    const engine::Vec2 home = node->getPosition();
    node->runAction(ShakeAction::createWithStrength(c.duration, c.sx, c.sy));
    int frames = static_cast<int>(std::lround(c.duration * 60));
    bool moved = false;
    for (int f = 1; f < frames; ++f) {
      stage.step();
      // The allowed offset grows with progress: at frame 15 of 30, t is 0.5, so strength 10 allows
      // 5 points each way.
      float t = f / (c.duration * 60);
      engine::Vec2 d = node->getPosition() - home;
      EXPECT_LE(std::fabs(d.x), c.sx * t + 1e-3f) << f;
      EXPECT_LE(std::fabs(d.y), c.sy * t + 1e-3f) << f;
      moved = moved || d != engine::Vec2();
    }
    // Without this, a shake that never moved the node would pass the limits above.
    EXPECT_TRUE(moved);
    stage.step(2);
    EXPECT_EQ(node->getPosition(), home);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->setPosition(home + engine::Vec2(7, -3));  // the next case starts elsewhere
  }
}

TEST_F(Shake, StrengthZeroNeverMoves) {
  node->runAction(ShakeAction::create(0.5f, 0));
  // The shake lasts 30 frames; the other five check that the node stays put afterwards.
  for (int f = 0; f < 35; ++f) {
    stage.step();
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200)) << f;
  }
}

TEST_F(Shake, StoppedEarlyPutsTheNodeBack) {
  node->runAction(ShakeAction::create(1.0f, 30));
  stage.step(40);
  // The node must be off its place first, or the check after the stop would prove nothing.
  ASSERT_NE(node->getPosition(), engine::Vec2(100, 200));
  node->stopAllActions();
  EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
}

TEST_F(Shake, ASecondShakeTakesTheRestoredPositionAsHome) {
  node->runAction(
      engine::Sequence::create({ShakeAction::create(0.2f, 15), ShakeAction::create(0.2f, 15)}));
  // Each shake takes 12 frames. Had the second taken a jolted position as home, the node would end
  // there.
  stage.step(13);  // into the second shake
  stage.step(30);
  EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
}

TEST_F(Shake, OverridesOtherMovesAndRestoresItsOwnStart) {
  node->runAction(engine::MoveBy::create(2.0f, engine::Vec2(120, 0)));
  node->runAction(ShakeAction::create(0.5f, 5));
  // By now the move alone would have brought x to 130; the shake, ending on this frame, puts back
  // 100.
  stage.step(30);
  EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
}

TEST_F(Shake, CloneIsAFreshShakeOfTheSameKind) {
  ShakeAction* a = ShakeAction::createWithStrength(0.7f, 4, 9);
  ShakeAction* b = a->clone();
  ShakeAction* r = a->reverse();
  for (ShakeAction* c : {b, r}) {
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_FLOAT_EQ(c->getDuration(), 0.7f);
    EXPECT_FLOAT_EQ(c->getStrengthX(), 4);
    EXPECT_FLOAT_EQ(c->getStrengthY(), 9);
  }
  // The copy runs on its own target while the first runs on another.
  engine::Node* other = engine::Node::create();
  // A different start shows that each action keeps its own home position.
  other->setPosition(5, 5);
  stage.scene()->addChild(other);
  node->runAction(a);
  other->runAction(b);
  // 0.7 s is 42 frames, so both shakes have ended.
  stage.step(45);
  EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
  EXPECT_EQ(other->getPosition(), engine::Vec2(5, 5));
}

}  // namespace
