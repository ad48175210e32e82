// The circle kinds: speed rule, contact tests, turning, loaders, activation and inverse look.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Circle/CircleGame.h"
#include "Circle/CircleKinds.h"
#include "CircleStage.h"
#include "engine/draw/Sprite.h"
#include "engine/scenefile/LoaderLibrary.h"

using namespace engine;

namespace {

// One row of expectations per kind. code is what checkCollisionType must return for a point just
// inside the scaled radius, and 0 means no contact.
struct Kind {
  const char* name;
  std::function<GameCircle*()> make;
  float speed;
  float radius;
  int code;
};

const Kind kKinds[] = {
    {"CircleType1", [] { return CircleType1::create(); }, 80, 73, 1},
    {"CircleType2", [] { return CircleType2::create(); }, 150, 67, 2},
    {"CircleType3", [] { return CircleType3::create(); }, 150, 70, 2},
    {"CircleType4", [] { return CircleType4::create(); }, 150, 35, 0},  // no outer ring here
    {"CircleType5", [] { return CircleType5::create(); }, 80, 60, 3},
    {"CircleType6", [] { return CircleType6::create(); }, 80, 37, 2},
    {"CircleType7", [] { return CircleType7::create(); }, 80, 55, 1},
    {"CircleType8", [] { return CircleType8::create(); }, 80, 55, 1},
    {"CircleType9", [] { return CircleType9::create(); }, 80, 43, 1},
    {"CircleType10", [] { return CircleType10::create(); }, 80, 73, 1},
    {"CircleType11", [] { return CircleType11::create(); }, 80, 55, 1},
    {"CircleType12", [] { return CircleType12::create(); }, 80, 43, 1},
    {"CircleType13", [] { return CircleType13::create(); }, 80, 73, 1},
};

struct CirclesTest : ::testing::Test {
  CircleStage stage;
  // A chunk stand-in placed off the origin, so the tests see the parent's space at work.
  RefPtr<Node> chunk = Node::create();
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    chunk->setPosition(30, 200);
  }
  // Places the circle in the chunk's own coordinates, so a test has to pass points through world()
  // before it asks for a contact.
  GameCircle* place(GameCircle* c, const Vec2& at, float scale = 1) {
    c->setPosition(at);
    c->setScale(scale);
    chunk->addChild(c);
    return c;
  }
  Vec2 world(const Vec2& local) const { return chunk->convertToWorldSpace(local); }
};

TEST(CircleSpeed, BonusPushesAwayFromZeroWithAFloorOfSixty) {
  struct Case {
    float speed, bonus;
    int expected;
  };
  // The bonus is added to the size of the speed, the fraction is cut off and anything under 60 is
  // raised to 60, with the sign put back at the end. So 150 with -100 gives 50 and becomes 60,
  // while -80 with 2.7 gives 82.7 and becomes -82. A speed of 0 counts as positive, hence 0 with
  // -30 ends at 60.
  const Case cases[] = {{80, 0, 80},    {150, -100, 60},  {-80, 5, -85}, {-80, -100, -60},
                        {80, 2.7f, 82}, {-80, 2.7f, -82}, {0, -30, 60},  {59, 0, 60},
                        {-61, 0, -61},  {600, 30, 630}};
  for (const Case& c : cases) {
    RefPtr<GameCircle> circle = CircleType1::create();
    circle->setRotatingSpeed(c.speed);
    EXPECT_EQ(circle->getFinalSpeed(c.bonus), c.expected) << c.speed << " + " << c.bonus;
  }
}

TEST_F(CirclesTest, EachKindHasItsSpeedRadiusAndContact) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    GameCircle* c = place(k.make(), Vec2(100, 100), 0.5f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getRotatingSpeed(), k.speed);
    EXPECT_EQ(c->getRadius(), k.radius);
    // For radius 73 this is 36.5. The three probes below then lie 36 from the centre (a hit), 36.5
    // (a miss) and 54.75 (a miss, though 73 would cover it).
    const float r = k.radius * 0.5f;  // the scale halves the hit radius
    // Just inside the scaled radius (kind 4 has no outer ring here: it touches nothing).
    EXPECT_EQ(c->checkCollisionType(world(Vec2(100, 100 - r + 0.5f))), k.code);
    EXPECT_EQ(c->checkCollisionType(world(Vec2(100 + r, 100))), 0) << "the edge is outside";
    EXPECT_EQ(c->checkCollisionType(world(Vec2(100, 100 + k.radius * 0.75f))), 0)
        << "inside the unscaled radius but outside the scaled one";
    c->setVisible(false);
    EXPECT_EQ(c->checkCollisionType(world(Vec2(100, 100))), 0) << "hidden";
  }
}

// Built from a text, these kinds report 60 and 73 instead of their own values in kKinds, such as
// 150 and 35 for CircleType4. A test that needs the kind's own numbers must use create() without
// an argument.
TEST_F(CirclesTest, TheTextFactoryKeepsTheBaseSpeedAndRadius) {
  for (GameCircle* c : {static_cast<GameCircle*>(CircleType2::create("x")),
                        static_cast<GameCircle*>(CircleType4::create("x")),
                        static_cast<GameCircle*>(CircleType9::create("x"))}) {
    EXPECT_EQ(c->getRotatingSpeed(), 60);
    EXPECT_EQ(c->getRadius(), 73);
  }
}

TEST_F(CirclesTest, KindFourKillsOnThreeQuartersOfItsRingBox) {
  CircleType4* c = CircleType4::create();
  Sprite* ring = Sprite::create("circle_outer_ring.png");
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->getContentSize(), Size(126, 126));
  c->addChild(ring, 0, GameCircle::kPartTag);
  place(c, Vec2(100, 100));
  // Points given in the ring's own box, from its bottom-left corner.
  auto at = [&](float x, float y) { return ring->convertToWorldSpace(Vec2(x, y)); };
  struct Case {
    float x, y;
    int code;
  };
  // The box is 126 wide, so its centre is (63, 63) and the open quarter is the part above and to
  // the right of it. (70, 70) lies about 9.9 from the centre, within the disc radius of 35, and
  // lands. (100, 100) is about 52 away and touches nothing. The other three quarters answer 2 even
  // on the disc, so the ring is judged before the disc.
  const Case cases[] = {
      {100, 100, 0},  // open quarter, outside the disc
      {70, 70, 1},    // open quarter, on the disc
      {100, 20, 2},  {20, 100, 2},
      {20, 20, 2},   {63, 63, 2},    // the centre is not in the open quarter
      {0, 0, 2},     {126, 126, 0},  // edges of the box count; this corner is open
      {127, 20, 0},                  // outside the box and the disc
  };
  for (const Case& k : cases)
    EXPECT_EQ(c->checkCollisionType(at(k.x, k.y)), k.code) << k.x << "," << k.y;

  // Turning: the body by f dt, the ring back by 0.7 f dt relative to it.
  c->doRotate(0.5f, 0);
  // 150 degrees per second for half a second is 75. The ring gets -0.7 of that, -52.5, so seen
  // from the chunk it still turns forward by 22.5.
  EXPECT_FLOAT_EQ(c->getRotation(), 75);
  EXPECT_FLOAT_EQ(ring->getRotation(), -52.5f);
  EXPECT_EQ(c->getOutter(), ring);
}

TEST_F(CirclesTest, KindFourWithoutItsOuterRingTouchesNothing) {
  CircleType4* c = CircleType4::create();
  place(c, Vec2(100, 100));
  // The disc's centre and a point of the disc where the ring's open quarter would be.
  for (const Vec2& p : {Vec2(100, 100), Vec2(110, 110), Vec2(80, 90)})
    EXPECT_EQ(c->checkCollisionType(world(p)), 0) << p.x << "," << p.y;
  // With no ring there is no open quarter to judge by, so even the landing disc answers 0 and a
  // log line tells why.
  EXPECT_TRUE(stage.loggedLine("CircleType4 has no outer ring sprite"));
}

TEST_F(CirclesTest, KindFiveTurnsOnlyItsInsideCircle) {
  CircleType5* c = CircleType5::create();
  Sprite* inside = Sprite::create("circle_inside.png");
  Sprite* shooter = Sprite::create("circle_shooter.png");
  c->addChild(inside, 0, GameCircle::kPartTag);
  c->addChild(shooter, 0, GameCircle::kShooterTag);
  place(c, Vec2(100, 100));
  // Speed 80 plus bonus 20 over half a second is 50 degrees, and it goes to the inside sprite
  // alone. The body stays at 0, so the shooter sprite keeps its place around the circle.
  c->doRotate(0.5f, 20);
  EXPECT_FLOAT_EQ(c->getRotation(), 0);
  EXPECT_FLOAT_EQ(inside->getRotation(), 50);
  EXPECT_EQ(c->getInsideCircle(), inside);
  EXPECT_EQ(c->getShootingSprite(), shooter);
}

TEST_F(CirclesTest, TheWholeKindsTurnByTheTruncatedFinalSpeed) {
  GameCircle* c = place(CircleType7::create(), Vec2(0, 0));
  c->setRotatingSpeed(-80);
  // The sum is -82.7, cut to -82 before it is multiplied by the time: -82 * 0.25 = -20.5. Without
  // the cut the angle would be -20.675.
  c->doRotate(0.25f, 2.7f);  // -82 deg/s
  EXPECT_FLOAT_EQ(c->getRotation(), -20.5f);
  RefPtr<GameCircle> base = GameCircle::create();
  base->doRotate(0.5f, -100);  // no floor in the base: 60 - 100
  EXPECT_FLOAT_EQ(base->getRotation(), -20);
}

TEST_F(CirclesTest, LoadersMakeTheKindOfTheirName) {
  // The play scene registers the loaders.
  stage.run(CircleGame::createScene());
  for (const Kind& k : kKinds) {
    NodeLoader* loader = LoaderLibrary::shared()->getLoader(k.name);
    ASSERT_NE(loader, nullptr) << k.name;
    RefPtr<Node> made = loader->createNode();
    auto* c = dynamic_cast<GameCircle*>(made.get());
    ASSERT_NE(c, nullptr) << k.name;
    RefPtr<GameCircle> direct = k.make();
    // typeid gives the real class only for an object of a polymorphic type. Applied to the two
    // pointers it would compare the pointer types, which match for every kind, and the check would
    // prove nothing.
    const GameCircle& viaLoader = *c;
    const GameCircle& viaMake = *direct;
    EXPECT_EQ(typeid(viaLoader), typeid(viaMake)) << k.name;
    EXPECT_EQ(c->getRadius(), k.radius) << k.name;
  }
}

TEST_F(CirclesTest, ActivationLightsTheRingAndTheInverseLookKeepsItGray) {
  stage.run(CircleGame::createScene());  // a running scene for the circle to enter
  GameCircle* c = CircleType1::create();
  Sprite* ring = Sprite::create("circle_ring_73.png");
  ring->setColor(Color3B(0, 200, 255));
  c->addChild(ring, 0, GameCircle::kRingTag);
  stage.runningScene()->addChild(c);
  // The colour was set on the sprite before the circle entered the scene. This remembered colour
  // is the one that deactivation brings back below.
  EXPECT_EQ(c->getRingColor(), Color3B(0, 200, 255));

  c->activateCircle(true);
  EXPECT_TRUE(c->isActivated());
  EXPECT_EQ(ring->getColor(), Color3B::WHITE);
  EXPECT_EQ(stage.audio().effectFiles().back(), "hit_hoops.mp3");
  c->activateCircle(false);
  EXPECT_EQ(ring->getColor(), Color3B(0, 200, 255));
  EXPECT_EQ(stage.audio().effectFiles().back(), "dot_shot.mp3");

  struct Case {
    Platform platform;
    bool paused;
  };
  // The inverse look pauses the circle on Android but not on iOS, while the colours follow the
  // same rule on both. Each round ends deactivated and out of the inverse look, so the second
  // platform starts from the same state as the first.
  for (const Case& k : {Case{Platform::Android, true}, Case{Platform::IOS, false}}) {
    Device::setPlatform(k.platform);
    c->inverseCircle(true);
    EXPECT_EQ(ring->getColor(), Color3B::GRAY);
    EXPECT_EQ(c->isPaused(), k.paused);
    // Activation during the inverse look is remembered but not shown: the ring turns white only
    // when the look ends.
    c->activateCircle(true);
    EXPECT_EQ(ring->getColor(), Color3B::GRAY) << "stays gray while inverse";
    c->inverseCircle(false);
    EXPECT_EQ(ring->getColor(), Color3B::WHITE) << "activated: white once the look is off";
    EXPECT_FALSE(c->isPaused());
    c->activateCircle(false);
    EXPECT_EQ(ring->getColor(), Color3B(0, 200, 255));
  }
}

}  // namespace
