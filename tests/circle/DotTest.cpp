// The player dot: it faces its way of travel and flashes when it eats.
#include <gtest/gtest.h>

#include "Circle/CircleKinds.h"
#include "Circle/GameDot.h"
#include "CircleStage.h"
#include "engine/scenefile/AnimationManager.h"

using namespace engine;

// Rotation grows clockwise from 0 for straight up, so moving right is 90 and moving left is 270.
// The last case repeats the position before it, and with no movement to read a direction from, the
// dot keeps 270.
TEST(CircleDot, FacesItsWayOfTravelAndKeepsItWhenStill) {
  CircleStage stage;
  ASSERT_TRUE(stage.ok());
  Scene* scene = Scene::create();
  stage.run(scene);
  GameDot* dot = GameDot::create();
  ASSERT_NE(dot, nullptr);
  scene->addChild(dot);
  struct Case {
    Vec2 to;
    float rotation;
  };
  // From (100, 100), one frame each.
  const Case cases[] = {
      {{100, 150}, 0}, {{150, 150}, 90}, {{150, 100}, 180}, {{100, 100}, 270}, {{100, 100}, 270}};
  dot->setPosition(100, 100);
  stage.step();
  for (const Case& c : cases) {
    dot->setPosition(c.to);
    stage.step();
    // Brings equal angles to one form before comparing: -90 + 720 = 630, which leaves 270.
    float r = std::fmod(dot->getRotation() + 720.0f, 360.0f);
    EXPECT_NEAR(r, c.rotation, 1e-3) << c.to.x << "," << c.to.y;
  }
  EXPECT_EQ(dot->getLastOnCircle(), nullptr) << "no circle left yet";
}

TEST(CircleDot, TheEatFlashRunsItsTimelineAndAForgottenCircleIsNone) {
  CircleStage stage;
  ASSERT_TRUE(stage.ok());
  RefPtr<GameDot> dot = GameDot::create();
  auto* anim = dynamic_cast<AnimationManager*>(dot->getYellowHalo()->getUserObject());
  ASSERT_NE(anim, nullptr);
  dot->playEatEffect();
  EXPECT_EQ(anim->getRunningTimelineName(), "hit_hoops");

  {
    RefPtr<GameCircle> circle = CircleType1::create();
    dot->setOnCircle(circle.get());
    dot->setLastOnCircle(circle.get());
    EXPECT_EQ(dot->getOnCircle(), circle.get());
  }
  // The factory's own reference waits in the autorelease pool, so the circle is freed here and not
  // at the closing brace. Both getters must then give null, which shows that the dot does not keep
  // its circles alive.
  AutoreleasePool::instance().drain();
  EXPECT_EQ(dot->getOnCircle(), nullptr) << "a freed circle is never ridden";
  EXPECT_EQ(dot->getLastOnCircle(), nullptr);
}
