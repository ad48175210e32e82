// The Hoops scene: building, the orbit, the fling, gravity, the margins, the camera, the fall
// and the end panel, the share text, eating, and a broken install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Hoops/HDot.h"
#include "Hoops/HoopsMain.h"
#include "HoopsStage.h"
#include "Shared/QMHelper.h"
#include "engine/draw/Label.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/files/FileSystem.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr float kCx = 160, kCy = 284;  // the centre of a 320 x 568 visible area

struct Hoops : ::testing::Test {
  std::unique_ptr<HoopsStage> stage;
  HoopsMain* game = nullptr;
  // The old stage is destroyed before the new one is built; assigning make_unique directly would
  // have both alive at once. Each start also replaces the game pointer, since the earlier scene
  // went with its stage.
  void start(Platform platform = Platform::Android, const std::string& language = "en") {
    stage.reset();
    stage = std::make_unique<HoopsStage>(platform, language);
    ASSERT_TRUE(stage->ok());
    QMHelper::getInstance()->loadStrings("Strings.plist");
    stage->run(HoopsMain::createScene());
    game = stage->top<HoopsMain>();
    ASSERT_NE(game, nullptr);
  }
  HDot* dot() const { return game->getDot(); }
  // Relies on the lowest chunk being at the front and holding its first circle as child 0.
  Node* firstCircle() const { return game->getChunks().front()->getChildAt(0); }
  // The camera works by moving the world node, so the dot's own position says nothing about the
  // screen until it is converted.
  float screenY() const { return game->getWorld()->convertToWorldSpace(dot()->getPosition()).y; }
  // Puts the orbiting dot on the first circle at an angle (degrees, counter-clockwise from +x).
  void placeOnRim(float degrees) {
    // Only the position changes; the dot still counts as orbiting, so a following tap flings it
    // from this angle. 60 is the orbit's radius: 90 degrees puts the dot at (o.x, o.y + 60).
    const Vec2 o = firstCircle()->getPosition();
    const float a = degrees * static_cast<float>(M_PI) / 180;
    dot()->setPosition(o.x + 60 * std::cos(a), o.y + 60 * std::sin(a));
  }
  // A free flight from a point with a velocity.
  void fly(const Vec2& at, const Vec2& v) {
    // Sets the state a tap leaves behind, no rotation and no circle, but with a start point and
    // velocity of the test's choosing.
    dot()->setIsRotating(false);
    dot()->setRoateCircle(nullptr);
    dot()->setPosition(at);
    dot()->setNonRotateSpeed(v);
  }
};

}  // namespace

TEST(HoopsDot, FacesTheWayItMoved) {
  struct Case {
    Vec2 from;  // where the dot stands after its first frame
    Vec2 to;    // where it is moved before the second
    float rotation;
  } cases[] = {
      {{0, 0}, {0, 5}, 0},         // straight up
      {{0, 0}, {5, 0}, 90},        // to the right
      {{0, 0}, {-5, 0}, -90},      // to the left, not normalised
      {{3, 4}, {3, 4}, 36.8699f},  // still: keeps the turn of its first frame, from (0, 0)
      {{10, 10}, {10, 0}, 180},    // straight down
  };
  for (const Case& c : cases) {
    HoopsStage stage;
    ASSERT_TRUE(stage.ok());
    Scene* scene = Scene::create();
    HDot* d = HDot::create("player", "hoops_quare.png");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getMyName(), "player");
    ASSERT_NE(d->getDotEntity(), nullptr);
    EXPECT_EQ(d->getDotEntity()->getParent(), d);
    scene->addChild(d);
    stage.run(scene);
    // The first step makes this the last position, and the second measures the move from it.
    // Rotation is 0 for up and grows clockwise, so a move of (5, 0) gives 90. In the still case
    // the first frame's move of (3, 4) gives atan(3/4) = 36.87 degrees, and the second frame, with
    // no move, keeps it.
    d->setPosition(c.from);
    stage.step();
    d->setPosition(c.to);
    stage.step();
    EXPECT_NEAR(d->getRotation(), c.rotation, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_EQ(d->getLastPos(), c.to);
  }
}

TEST_F(Hoops, BuildsOnTheFirstCircleAndTurnsWithIt) {
  start();
  Node* circle = firstCircle();
  ASSERT_EQ(circle->getTag(), 1);
  EXPECT_TRUE(dot()->getIsRotating());
  EXPECT_EQ(dot()->getRoateCircle(), circle);
  EXPECT_FLOAT_EQ(dot()->getRoateAngleSpeed(), 60);
  EXPECT_EQ(dot()->getRoateCenter(), circle->getPosition());
  // On the rim, on the side of the start point (c.x, c.y + 100).
  const Vec2 o = circle->getPosition();
  const Vec2 p = dot()->getPosition();
  EXPECT_NEAR(p.distance(o), 60, 1e-3);
  const Vec2 start(kCx, kCy + 100);
  // The two distances add up to the whole only if the dot lies on the segment between the circle's
  // centre and the start point, so this fixes the side as well as the radius.
  EXPECT_NEAR(p.distance(start) + 60, start.distance(o), 1e-3);
  EXPECT_EQ(game->getBackgroundLayer()->getColor(), Color3B(20, 29, 54));
  ASSERT_NE(game->getTrail(), nullptr);
  // No trail while orbiting; a fling turns the emission on.
  EXPECT_FLOAT_EQ(game->getTrail()->getEmissionRate(), 0);

  stage->step(3);
  ASSERT_EQ(game->getChunks().size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    const Node* below = game->getChunks()[i - 1].get();
    EXPECT_FLOAT_EQ(game->getChunks()[i]->getPositionY(),
                    below->getPositionY() + below->getContentSize().height);
  }
  stage->step(60);
  // A further second of orbiting must not add or drop chunks.
  EXPECT_EQ(game->getChunks().size(), 4u);

  // Over a second the circle and the dot both turn 60 degrees clockwise.
  const float spin0 = circle->getRotation();
  const Vec2 d0 = dot()->getPosition() - o;
  stage->step(60);
  const Vec2 d1 = dot()->getPosition() - o;
  // atan2 grows counter-clockwise while node rotation grows clockwise, hence the minus sign.
  const double turned = -(std::atan2(d1.y, d1.x) - std::atan2(d0.y, d0.x)) * 180 / M_PI;
  EXPECT_NEAR(circle->getRotation() - spin0, 60, 1e-2);
  // atan2 jumps at 180 degrees, so the raw difference can be a full turn off. Going from -170 to
  // 130 gives -300, which remainder folds to 60.
  EXPECT_NEAR(std::remainder(turned, 360.0), 60, 1e-2);
  EXPECT_NEAR(d1.length(), 60, 1e-2);
  EXPECT_FLOAT_EQ(game->getWorld()->getPositionY(), 0);  // the circle is below the centre
}

TEST_F(Hoops, ATapFlingsTheDotStraightOutAtItsSpeed) {
  for (float degrees : {0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -135.0f}) {
    SCOPED_TRACE(degrees);
    start();
    placeOnRim(degrees);
    // The touch point does not steer the fling: the expected direction comes from the rim angle
    // alone.
    stage->tap(Vec2(10, 10));
    stage->step();
    const float a = degrees * static_cast<float>(M_PI) / 180;
    const float g = HoopsMain::kGravity / 60;  // a frame of gravity
    EXPECT_FALSE(dot()->getIsRotating());
    EXPECT_EQ(dot()->getRoateCircle(), nullptr);
    EXPECT_NEAR(dot()->getNonRotateSpeed().x, 380 * std::cos(a), 1e-3);
    // The step that flings the dot also applies a frame of gravity, so the vertical speed is
    // already off by g. At 45 degrees the speeds are 268.7 across and 268.7 + g up.
    EXPECT_NEAR(dot()->getNonRotateSpeed().y, 380 * std::sin(a) + g, 1e-3);
    EXPECT_FLOAT_EQ(game->getTrail()->getEmissionRate(), 100);
    EXPECT_TRUE(stage->loggedLine("roation is"));
    // A second tap while flying changes nothing: only gravity acts.
    const Vec2 v = dot()->getNonRotateSpeed() + Vec2(0, g);
    const Vec2 p = dot()->getPosition();
    stage->tap(Vec2(200, 200));
    stage->step();
    EXPECT_NEAR(dot()->getNonRotateSpeed().distance(v), 0, 1e-3);
    // The expected move uses the velocity after this frame's gravity: speed is updated first, then
    // position.
    EXPECT_NEAR(dot()->getPosition().distance(p + v / 60.0f), 0, 1e-3);
  }
}

TEST_F(Hoops, BeyondAMarginTheFlightHeadsBackIn) {
  // The rule turns the dot only when it is beyond a margin and still heading out. Simply negating
  // the speed beyond a margin would also flip a dot on its way back and could hold it there. From
  // x = 12 at -380, one frame leads to 5.67, past 10, so the speed becomes 380; from 10.5 at -30
  // it leads to exactly 10 and is kept.
  struct Case {
    Vec2 at;
    Vec2 v;
    float vxAfter;  // after one frame
  } cases[] = {
      {{12, 300}, {-380, 50}, 380},   // crosses x = 10 heading left
      {{308, 300}, {380, 0}, -380},   // crosses the right margin
      {{5, 300}, {60, 0}, 60},        // still beyond, already heading in: kept
      {{316, 300}, {-60, 0}, -60},    // the same on the right
      {{5, 300}, {-60, 0}, 60},       // beyond and heading out: turned in
      {{100, 300}, {-380, 0}, -380},  // nowhere near a margin
      {{10.5f, 300}, {-30, 0}, -30},  // x 10 exactly is not beyond
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << " " << c.v.x);
    start();
    // Without gravity the vertical speed must come out exactly as it went in, and the dot cannot
    // fall out of the run.
    game->setVerticalAcceleration(0);  // sideways only
    fly(c.at, c.v);
    stage->step();
    EXPECT_FLOAT_EQ(dot()->getNonRotateSpeed().x, c.vxAfter);
    EXPECT_FLOAT_EQ(dot()->getNonRotateSpeed().y, c.v.y);
  }
  // A dot that went far past a margin in a long frame comes back on screen and stays on it.
  for (const Vec2& far : {Vec2(-40, 300), Vec2(360, 300)}) {
    SCOPED_TRACE(far.x);
    start();
    game->setVerticalAcceleration(0);
    fly(far, Vec2(far.x < 0 ? -60 : 60, 0));
    // The dot starts outside and heading further out. Turned at x = -41 on the first frame, it
    // needs the other 59 frames at one point each to reach 18, inside the margin at 10; the right
    // side mirrors this, from 361 to 302.
    stage->step(60);
    EXPECT_GT(dot()->getPositionX(), 10);
    EXPECT_LT(dot()->getPositionX(), 310);
    // Ten seconds at one point a frame is enough to cross the 300 points between the margins and
    // meet both of them. The bounds are the screen edges, not the margins, because a dot passes a
    // margin before it is turned.
    for (int i = 0; i < 600; ++i) {
      stage->step();
      ASSERT_GE(dot()->getPositionX(), 0) << "frame " << i;
      ASSERT_LE(dot()->getPositionX(), 320) << "frame " << i;
    }
  }
}

TEST_F(Hoops, AnUpwardFlightComesBackDownAndEndsTheRun) {
  for (float degrees : {80.0f, 90.0f, 69.5f}) {
    SCOPED_TRACE(degrees);
    start();
    placeOnRim(degrees);
    stage->tap(Vec2(10, 10));
    float lastWorldY = game->getWorld()->getPositionY();
    float highest = screenY();
    int frames = 0;
    // The limit of 600 frames turns an endless flight into a failed assertion below instead of a
    // test that hangs.
    for (; frames < 600 && !game->isGameOverStarted(); ++frames) {
      stage->step();
      const float y = game->getWorld()->getPositionY();
      // The camera rises by lowering the world node, so the world's y may only fall or stay.
      ASSERT_LE(y, lastWorldY) << "the camera only rises; frame " << frames;
      lastWorldY = y;
      highest = std::max(highest, screenY());
      ASSERT_GE(dot()->getPositionX(), 0);
      ASSERT_LE(dot()->getPositionX(), 320);
    }
    ASSERT_TRUE(game->isGameOverStarted()) << "the dot never came down";
    // Without this the run could pass on a flight too low to move the camera.
    EXPECT_LT(lastWorldY, -50);  // the camera followed it up first
    EXPECT_GT(highest, kCy);
    // The panel comes about half a second after the fall, which is 30 frames; 32 is just past it.
    stage->step(32);
    EXPECT_NE(game->getResultPanel(), nullptr);
  }
}

TEST_F(Hoops, AFallBringsUpTheEndPanelOnceWithTheStoredBest) {
  struct Case {
    Platform platform;
    int stored;  // -1: none
  } cases[] = {{Platform::Android, -1}, {Platform::Android, 7}, {Platform::IOS, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
    start(c.platform);
    // Stored after the scene is built, so the panel must read the best score later than that.
    if (c.stored >= 0) Settings::instance().setInt("bKey", c.stored);
    // At the bottom of the rim the fling goes straight down, the quickest way to a fall.
    placeOnRim(-90);
    stage->tap(Vec2(10, 10));
    int fellAt = -1;
    for (int i = 0; i < 120 && fellAt < 0; ++i) {
      stage->step();
      if (game->isGameOverStarted()) fellAt = i;
    }
    ASSERT_GE(fellAt, 0);
    EXPECT_LT(screenY(), -10);
    EXPECT_TRUE(dot()->getNotEffectBySystemPositioning());
    EXPECT_FLOAT_EQ(game->getTrail()->getEmissionRate(), 0);
    const Vec2 frozen = dot()->getPosition();
    // 28 frames, and then 4 more, bracket the half-second delay: no panel and no advert before it,
    // both after it. The dot must stay frozen all the while.
    stage->step(28);  // 0.47 s
    EXPECT_EQ(game->getResultPanel(), nullptr);
    EXPECT_TRUE(stage->sent().empty());
    stage->step(4);
    Node* panel = game->getResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dot()->getPosition(), frozen);
    EXPECT_EQ(stage->sent(),
              (std::vector<std::string>{
                  R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"}));
    EXPECT_EQ(stage->audio().effectFiles().back(), "fail.mp3");
    EXPECT_FLOAT_EQ(panel->getScale(), 568.0f / 568);

    auto* score = dynamic_cast<Label*>(panel->getChildByTag(2));
    auto* best = dynamic_cast<Label*>(panel->getChildByTag(3));
    ASSERT_NE(score, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(score->getString(), "0");
    EXPECT_EQ(score->getTextColor(), Color4B(119, 0, 8, 255));
    EXPECT_EQ(score->getFontFile(), "ws.ttf");
    EXPECT_FLOAT_EQ(score->getFontSize(), 50);
    EXPECT_EQ(best->getTextColor(), Color4B(112, 112, 112, 255));
    // With nothing stored, c.stored is -1 and the panel shows 0.
    EXPECT_EQ(best->getString(), std::to_string(std::max(c.stored, 0)));
    EXPECT_EQ(panel->getChildByTag(4), nullptr);
    EXPECT_EQ(panel->getChildByTag(8)->isVisible(), c.platform != Platform::Android);
    EXPECT_FALSE(panel->getChildByTag(1189)->isVisible());  // a score of 0 is never a new best
    // The fallback of -1 equals the "none" marker, so this also proves that a run with no stored
    // best wrote no key.
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.stored);

    // Three more seconds would expose a second panel or a repeated advert.
    stage->step(180);
    EXPECT_EQ(game->getResultPanel(), panel);
    EXPECT_EQ(stage->sent().size(), 1u);
    EXPECT_EQ(panel->getChildByTag(6)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(panel->getChildByTag(6)->getScale(), 1);  // no pop-in

    // The panel's buttons, and nothing under the dimmer.
    stage->clearSent();
    // A point away from the buttons; the sent list was cleared first, so it holds only what the
    // taps cause.
    stage->tap(Vec2(300, 20));
    stage->step(2);
    EXPECT_TRUE(stage->sent().empty());
    for (int tag : {7, 9}) {
      Node* b = panel->getChildByTag(tag);
      // Button positions are relative to the panel, so they are converted through its place and
      // scale before tapping.
      stage->tap(panel->convertToWorldSpace(b->getPosition()));
      stage->step(2);
    }
    // The count is asserted before the second entry is indexed.
    ASSERT_EQ(stage->sentNames(), (std::vector<std::string>{"popShare", "popRate"}));
    EXPECT_EQ(stage->sent()[1], R"({"calling_method_name":"popRate"})");
    Node* replay = panel->getChildByTag(6);
    stage->tap(panel->convertToWorldSpace(replay->getPosition()));
    HoopsMain* next = nullptr;
    for (int i = 0; i < 60 && !next; ++i) {
      stage->step();
      HoopsMain* top = stage->top<HoopsMain>();
      // The old scene can stay on top for some frames after the tap, so the loop waits for a
      // HoopsMain at a different address. The old pointer is only compared.
      if (top && top != game) next = top;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->getDot()->getIsRotating());
  }
}

constexpr const char* kAndroidPage =
    "https://play.google.com/store/apps/details?id=com.arcade.holdon";
constexpr const char* kOtherPage = "https://apps.apple.com/app/id1000000008";

TEST(HoopsShare, TextByPlatformAndLanguage) {
  struct Case {
    Platform platform;
    const char* language;
    const char* link;      // the Endure game's store pages
    const char* expected;  // before the link
  } cases[] = {
      {Platform::Android, "en", kAndroidPage, "Oh my GOD!I get 0 pts in #Hold On# Download NOW:"},
      {Platform::IOS, "fr", kOtherPage, "Oh my GOD!I get 0 pts in #Hold On# Download NOW:"},
      {Platform::Android, "ja", kAndroidPage, "Oh my GOD!I get 0 pts in #Hold On# Download NOW:"},
      {Platform::Android, "zh-Hans", kAndroidPage, "天哪！我得了0分，就在#坚持到底#！立即下载："},
      {Platform::IOS, "zh-Hans", kOtherPage, "天哪！我得了0分，就在#坚持到底#！立即下载："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    HoopsStage stage(c.platform, c.language);
    // No scene runs on this stage, and the text reports 0 points. French and Japanese expect the
    // English text; only Chinese has its own.
    QMHelper::getInstance()->loadStrings("Strings.plist");
    EXPECT_EQ(HoopsMain::shareText(), std::string(c.expected) + c.link);
  }
}

TEST(HoopsGeometry, TheNearestRimPoint) {
  struct Case {
    Vec2 p, centre;
    float r;
    Vec2 expected;
  } cases[] = {
      {{0, 0}, {100, 0}, 50, {50, 0}},
      {{200, 0}, {100, 0}, 50, {150, 0}},
      {{130, 40}, {100, 0}, 50, {130, 40}},
      {{100, 300}, {100, 0}, 50, {100, 50}},  // straight above: no slope
      {{100, -9}, {100, 0}, 50, {100, -50}},  // straight below
  };
  for (const Case& c : cases) {
    // The expected point lies on the ray from the centre through p, at distance r. (130, 40) is
    // offset by (30, 40), length 50, so it is on the rim already and stays; (100, -9) is inside
    // the circle and moves out to (100, -50).
    const Vec2 got = HoopsMain::nearestRimPoint(c.p, c.centre, c.r);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.p.x << "," << c.p.y;
  }
}

TEST_F(Hoops, TheDotEatsWhatLiesWithinTenPoints) {
  start();
  stage->step();
  fly(Vec2(160, 200), Vec2(0, 0));  // below the centre: the camera stays
  Node* near = Node::create();
  Node* far = Node::create();
  // From the dot at (160, 200) this one is about 7.1 points away and the other 11, one on each
  // side of the limit of 10.
  near->setPosition(165, 205);
  far->setPosition(160, 211);
  game->getWorld()->addChild(near);
  game->getWorld()->addChild(far);
  game->getEdibles().push_back(near);
  game->getEdibles().push_back(far);
  const Vec2 worldAt = game->getWorld()->getPosition();
  stage->step();
  ASSERT_EQ(game->getEdibles().size(), 1u);
  EXPECT_EQ(game->getEdibles()[0].get(), far);
  EXPECT_EQ(far->getParent(), game->getWorld());
  ParticleSystem* burst = nullptr;
  // The burst is found by type among the world's children. It must stand where the eaten node was,
  // not at the dot.
  for (Node* child : game->getWorld()->getChildren())
    if (auto* p = dynamic_cast<ParticleSystem*>(child)) burst = p;
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->getLocalZOrder(), 20);
  EXPECT_EQ(burst->getPosition(), Vec2(165, 205));
  // 20 frames are 0.33 s, just past the burst's life.
  stage->step(20);
  for (Node* child : game->getWorld()->getChildren())
    EXPECT_EQ(dynamic_cast<ParticleSystem*>(child), nullptr) << "the burst outlived 0.3 s";
  EXPECT_EQ(game->getWorld()->getPosition(), worldAt);  // the shake put it back
}

TEST(HoopsBroken, AMissingInstallLogsItsFilesAndKeepsRunning) {
  HoopsStage stage;
  ASSERT_TRUE(stage.ok());
  // Emptied after the stage is ready but before the scene is created, so every file the scene asks
  // for is looked up in a folder that does not exist.
  FileSystem::instance().setSearchPaths({"/nonexistent-hoops"});
  stage.run(HoopsMain::createScene());
  HoopsMain* game = stage.top<HoopsMain>();
  ASSERT_NE(game, nullptr);
  stage.step(5);
  EXPECT_EQ(game->getChunks().size(), 4u);
  for (const char* name : {"l1.ccbi", "hoops_quare.png", "dot_trail.plist"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
  // Even with no layouts or images, a tap must still take the dot off its orbit, and two more
  // seconds must run through.
  stage.tap(Vec2(100, 100));
  stage.step(120);
  EXPECT_FALSE(game->getDot()->getIsRotating());
}

TEST_F(Hoops, DrawsTheNightSkyTheDotAndThePanel) {
  start();
  stage->step(30);
  // Screenshots are written only when the variable is set; the colour checks run either way.
  const char* dir = std::getenv("ARCADE_SHOTS");
  if (dir) stage->shot(std::string(dir) + "/hoops_orbit.png");
  EXPECT_EQ(stage->probe(Vec2(4, 560)), Color4B(20, 29, 54, 255));
  // The dot's own yellow where it stands.
  const Vec2 at = game->getWorld()->convertToWorldSpace(dot()->getPosition());
  // The colour is read at a screen point, hence the conversion from world coordinates just before.
  const Color4B dotColor = stage->probe(at);
  EXPECT_GT(dotColor.r, 200);
  EXPECT_GT(dotColor.g, 150);
  placeOnRim(-90);
  stage->tap(Vec2(10, 10));
  // 2.5 seconds cover the fall, the half-second delay and the darkening of the sky.
  stage->step(150);
  ASSERT_NE(game->getResultPanel(), nullptr);
  if (dir) stage->shot(std::string(dir) + "/hoops_panel.png");
  // The dimmer darkens the sky to about 40 % of its colour.
  const Color4B dim = stage->probe(Vec2(4, 560));
  // 40 % of the sky's blue of 54 is about 22, inside 15 to 30; an undimmed sky fails the upper
  // bound and a black screen the lower.
  EXPECT_LT(dim.b, 30);
  EXPECT_GT(dim.b, 15);
}
