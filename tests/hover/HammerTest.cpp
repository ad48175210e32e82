// The hammer row: its parts' geometry and the contact test against a 15 x 15 probe.
#include <gtest/gtest.h>

#include <cmath>

#include "Hover/HoverHammer.h"
#include "HoverStage.h"

using namespace engine;

namespace {

// A row with an opening from x 40 to x 160 is built under a shifted parent, and its parts are read
// back to check where they sit, how they move and what they touch. Geometry is checked in the
// row's own space, while contact points are first converted to the parent's space. The contact
// test freezes the rods at a known angle before each question; the rocking test instead puts the
// parent in a running scene and lets the frames turn them.
struct Hammer : ::testing::Test {
  HoverStage stage;
  RefPtr<Node> parent;
  // A plain pointer: the row stays alive as a child of parent, which the fixture holds.
  HoverHammer* row = nullptr;
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    // The row's parent is moved, as the camera moves the world.
    parent = Node::create();
    // With this shift, mixing up parent and world coordinates puts a contact point 700 off, so the
    // contact cases would show it.
    parent->setPosition(0, -700);
    row = HoverHammer::create(120, 40);
    ASSERT_NE(row, nullptr);
    row->setPosition(0, 1000);
    parent->addChild(row);
  }
  // Holds both rods at an angle.
  void turn(float degrees) {
    for (Sprite* rod : {row->getLeftHammer(), row->getRightHammer()}) {
      // The row sets its rods rocking by itself, and a running action could overwrite the angle
      // set next.
      rod->stopAllActions();
      rod->setRotation(degrees);
    }
  }
  // A point given in the row's own space, as the parent sees it.
  Vec2 rowPoint(float x, float y) const { return Vec2(x, y + row->getPositionY()); }
};

}  // namespace

TEST_F(Hammer, PartsSpanTheOpening) {
  // Two girders and two rods; the heads are children of the rods, so they are not counted.
  EXPECT_EQ(row->getChildrenCount(), 4u);  // built once
  const float armHeight = row->getLeftLongBody()->getContentSize().height;
  EXPECT_EQ(armHeight, HoverHammer::kThickness);
  EXPECT_EQ(row->getLeftLongBody()->getContentSize().width, 320);
  const Rect left = row->getLeftLongBody()->getBoundingBox();
  const Rect right = row->getRightLongBody()->getBoundingBox();
  // Each girder is 320 wide and reaches outwards from the opening, so the left one runs from -280
  // to 40.
  EXPECT_FLOAT_EQ(left.getMinX(), 40 - 320);
  EXPECT_FLOAT_EQ(left.getMaxX(), 40);
  EXPECT_FLOAT_EQ(right.getMinX(), 160);
  EXPECT_FLOAT_EQ(right.getMaxX(), 160 + 320);
  for (const Rect& r : {left, right}) {
    EXPECT_FLOAT_EQ(r.getMinY(), -10);
    EXPECT_FLOAT_EQ(r.getMaxY(), -10 + armHeight);
  }
  // The rods hang 11 points inside the girders' inner ends, at their lower edge; heads hang
  // from the rods' lower ends.
  EXPECT_EQ(row->getLeftHammer()->getPosition(), Vec2(40 - 11, -10));
  EXPECT_EQ(row->getRightHammer()->getPosition(), Vec2(160 + 11, -10));
  EXPECT_EQ(row->getLeftHammerHead()->getParent(), row->getLeftHammer());
  EXPECT_EQ(row->getRightHammerHead()->getParent(), row->getRightHammer());
}

TEST_F(Hammer, PlainInitBuildsFromTheGapsSetBeforehand) {
  // Made without create(), so the gaps must be set before init(), which places the parts from
  // them.
  RefPtr<HoverHammer> plain = makeRef<HoverHammer>();
  plain->setM_gap(120);
  plain->setM_gapX(40);
  ASSERT_TRUE(plain->init());
  EXPECT_EQ(plain->getChildrenCount(), 4u);
  EXPECT_EQ(plain->getLeftLongBody()->getBoundingBox(), row->getLeftLongBody()->getBoundingBox());
  EXPECT_EQ(plain->getRightLongBody()->getBoundingBox(), row->getRightLongBody()->getBoundingBox());
  EXPECT_FALSE(plain->getHasPassed());
}

TEST_F(Hammer, RodsRockInStepBetweenThirtyDegreesEitherWay) {
  auto* scene = Scene::create();
  scene->addChild(parent.get());
  stage.run(scene);
  float low = 0, high = 0;
  // Three seconds at 60 frames a second, enough for the swing to reach both ends.
  for (int frame = 0; frame < 60 * 3; ++frame) {
    stage.step();
    const float a = row->getLeftHammer()->getRotation();
    EXPECT_EQ(a, row->getRightHammer()->getRotation());
    low = std::min(low, a);
    high = std::max(high, a);
  }
  EXPECT_NEAR(low, -30, 0.01);
  EXPECT_NEAR(high, 30, 0.01);
}

TEST_F(Hammer, ContactWithTheProbe) {
  const Size rod = row->getLeftHammer()->getContentSize();
  const Size head = row->getLeftHammerHead()->getContentSize();
  // The left rod's pivot, (29, -10), as checked in PartsSpanTheOpening.
  const float pivotX = 40 - 11, pivotY = -10;
  const float reach = rod.height + head.height / 2;  // pivot to the head's centre
  // The probe reaches 7.5 to each side of its centre, and touching edges count as contact: over a
  // girder top at 10, a centre at 17.5 hits and one at 17.6 does not. A turned rod is tested by
  // its upright bounding box, so a point beside it can hit. A positive angle swings the head left:
  // at 30 degrees its centre is half of reach left of the pivot.
  struct Case {
    const char* what;
    float rodAngle;
    Vec2 at;  // in the row's space
    bool hit;
  } cases[] = {
      {"probe edge on the left girder's top edge", 0, {0, 10 + 7.5f}, true},
      {"a hair above it", 0, {0, 10 + 7.6f}, false},
      {"probe edge on the left girder's inner end", 0, {40 + 7.5f, 0}, true},
      {"a hair inside the opening", 0, {40 + 7.6f, 0}, false},
      {"probe edge on the right girder's inner end", 0, {160 - 7.5f, 0}, true},
      {"middle of the opening", 0, {100, 0}, false},
      {"beside a turned rod, inside its upright box", 30, {pivotX - 24, pivotY - 10}, true},
      {"the same point with the rod straight", 0, {pivotX - 24, pivotY - 10}, false},
      {"on the hanging head", 0, {pivotX, pivotY - reach}, true},
      {"the same point with the rod turned away", 30, {pivotX, pivotY - reach}, false},
      {"where the turned head is",
       30,
       {pivotX - reach * std::sin(kPi / 6), pivotY - reach * std::cos(kPi / 6)},
       true},
  };
  for (const Case& c : cases) {
    // Set for every case, since the rods keep the angle of the case before.
    turn(c.rodAngle);
    EXPECT_EQ(row->collideWithPos(rowPoint(c.at.x, c.at.y)), c.hit) << c.what;
  }
}
