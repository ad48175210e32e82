// The play loop: title and first tap, landing, shooting, absorbing, climbing, levels, deaths,
// pickups and the inverse phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Circle/CircleType5.h"
#include "CircleFixture.h"
#include "engine/draw/Label.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

using CirclePlay = CircleFixture;

// Opens without the start step, because the fixture would otherwise tap and wait the guide out
// before the title could be looked at.
TEST_F(CirclePlay, TheTitleWaitsForTheFirstTapThenTheGuideStartsTheRun) {
  open(kTwoRings, false);
  EXPECT_FALSE(game->isPlaying());
  EXPECT_NE(game->getTitleNode(), nullptr);
  EXPECT_EQ(dot()->getOnCircle(), circle(0)) << "the dot sits on the first chunk's first child";
  EXPECT_FALSE(game->getHud()->isVisible());
  EXPECT_EQ(stage.audio().currentMusic(), "home_and_gameover.mp3");

  stage.tap(Vec2(160, 300));
  stage.step();
  EXPECT_FALSE(game->isTouchAccepted());
  EXPECT_EQ(game->getTitleNode(), nullptr);
  EXPECT_EQ(stage.audio().currentMusic(), "bgm.mp3");
  // With the single step above, this comes to about 1.42 s, just short of the guide's 1.5 s. The
  // next 0.2 s passes it.
  stage.advance(1.4f);
  EXPECT_FALSE(game->isPlaying()) << "the guide lasts 1.5 s";
  stage.advance(0.2f);
  EXPECT_TRUE(game->isPlaying());
  EXPECT_TRUE(game->isTouchAccepted());
  EXPECT_TRUE(game->getHud()->isVisible());
  EXPECT_FALSE(dot()->getOnCircle() == nullptr);
}

TEST_F(CirclePlay, ATapShootsTheDotOutAlongTheRadius) {
  open();
  GameCircle* first = circle(0);
  const Vec2 c = inWorld(first);
  // The radius has to be taken before the tap, since afterwards the dot has left the circle and
  // its position no longer gives the direction of the shot.
  const Vec2 d = dot()->getPosition() - c;
  stage.tap(Vec2(160, 300));
  stage.step();
  const Vec2 v = dot()->getNonRotateSpeed();
  EXPECT_EQ(dot()->getOnCircle(), nullptr);
  EXPECT_EQ(dot()->getLastOnCircle(), first);
  EXPECT_FALSE(first->isActivated());
  // The radius sets only the direction. The speed is 380 whatever the size of the circle. At 80
  // degrees per second one frame turns the ring about 1.3 degrees, or 0.023 radians, which the
  // 0.05 allowed for the direction below covers.
  EXPECT_NEAR(v.length(), 380, 1e-2);
  // Parallel to the radius the dot sat on (the circle turned one frame since).
  EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(d.y, d.x), 0.05);
  EXPECT_TRUE(stage.loggedLine("roation is "));

  // A tap while flying does nothing.
  stage.tap(Vec2(160, 300));
  stage.step();
  EXPECT_EQ(dot()->getNonRotateSpeed(), v);
}

TEST_F(CirclePlay, TheDotLandsOnTheNearestCrossingAndRidesTheCircle) {
  open();
  GameCircle* upper = circle(1);
  const Vec2 c = inWorld(upper);
  // Flying straight up from below the upper ring: lands on its lower side.
  fly(Vec2(c.x, c.y - 73 - 8), Vec2(0, 380));
  stage.step();
  ASSERT_EQ(dot()->getOnCircle(), upper);
  // Landing moves the dot onto the ring itself, 73 from the centre, on the side it came from. The
  // flight speed is cleared at the same time, so that it does not carry over into the ride.
  EXPECT_NEAR(dot()->getPosition().distance(inWorld(upper)), 73, 0.05);
  EXPECT_LT(dot()->getPosition().y, inWorld(upper).y);
  EXPECT_EQ(dot()->getNonRotateSpeed(), Vec2(0, 0));
  EXPECT_TRUE(upper->isActivated());
  // It turns with the circle.
  const Vec2 onCircle = dot()->getPosOnCircle();
  // The stored point on the circle must not change over these frames. The distance check after it
  // shows that the dot's world position still follows the ring at radius 73.
  stage.step(10);
  EXPECT_EQ(dot()->getPosOnCircle(), onCircle);
  EXPECT_NEAR(dot()->getPosition().distance(inWorld(upper)), 73, 0.05);
}

// Two rings overlapping where the dot flies: the first in child order answers first.
const char* kOverlap = R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
  {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
  {"class": "CircleType7", "kind": "node", "position": [160, 300], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_55.png"}]},
  {"class": "CircleType1", "kind": "node", "position": [160, 340], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]}
]}})";

// The circle a dot has just left must not catch it again at once. The refusal also ends the search
// for that frame, so a second circle under the same point is not tried.
TEST_F(CirclePlay, ALandingOnTheCircleJustLeftIsRefusedAndBlocksTheOthers) {
  struct Case {
    bool leftFirst;
    int ridden;  // -1: still flying
  };
  // The point is 20 above the centre of the smaller ring and 20 below that of the upper one, so it
  // is inside both. If the smaller ring was the last one ridden, the dot flies on (-1). If not,
  // the smaller ring takes it (1), as it comes first among the children.
  for (const Case& k : {Case{true, -1}, Case{false, 1}}) {
    open(kOverlap);
    keepRidden();
    GameCircle* a = circle(1);
    const Vec2 c = inWorld(a);
    dot()->setLastOnCircle(k.leftFirst ? a : nullptr);
    fly(Vec2(c.x, c.y + 20), Vec2(0, 0));  // inside both a and the ring above it
    stage.step();
    EXPECT_EQ(dot()->getOnCircle(), k.ridden < 0 ? nullptr : circle(k.ridden));
  }
}

TEST_F(CirclePlay, ClimbingScoresTwoPerTwoHundredUnitsDroppingTheRest) {
  open(kTwoRings, false);
  struct Case {
    float scroll;
    int points;
    float sum;
  };
  // The sum runs on from row to row. 199 gives nothing, and 1 more reaches 200, scores 2 and
  // resets the sum to 0. 450 still scores only 2, and the 250 left over is dropped. 150 waits, and
  // 60 more makes 210, which scores 2 and drops 10.
  const Case cases[] = {{199, 0, 199}, {1, 2, 0}, {450, 2, 0}, {150, 0, 150}, {60, 2, 0}};
  // The title's camera may have scrolled a little: finish that sum first.
  if (game->getScrollSum() > 0) game->addScroll(200 - game->getScrollSum());
  for (const Case& c : cases) {
    const int before = game->getScore();
    game->addScroll(c.scroll);
    EXPECT_EQ(game->getScore() - before, c.points) << c.scroll;
    EXPECT_FLOAT_EQ(game->getScrollSum(), c.sum) << c.scroll;
  }
}

// The world node moves down so that the dot seems to climb. It must not move back up when the dot
// drops, or falling off the bottom of the screen could not end the run.
TEST_F(CirclePlay, TheCameraOnlyEverMovesTheWorldDown) {
  open();
  keepRidden();
  const float y0 = game->getWorld()->getPositionY();
  // The ridden ring starts above the centre: the world goes down, easing.
  stage.step(30);
  const float y1 = game->getWorld()->getPositionY();
  EXPECT_LT(y1, y0);
  // With the dot far below the centre, the world stays.
  fly(Vec2(160, 60 - y1), Vec2(0, 0));
  // The dot was put at world height 60 - y1, which is 60 on the screen, well under the centre at
  // 284. Three frames are enough for a camera that followed it down to show.
  stage.step(3);
  EXPECT_FLOAT_EQ(game->getWorld()->getPositionY(), y1);
}

// Each row sets score, level and bonus itself, so the rows do not depend on each other. The level
// index starts at 0: index 1 reads "LEVEL 02" on the HUD and "LEVEL 2" in the popup.
TEST_F(CirclePlay, PointsRaiseTheLevelOneAtATime) {
  open();
  struct Case {
    int score, level;
    float bonus;
    int levelAfter;
    float bonusAfter;
    const char* hud;
    const char* popup;  // the level-up text, or none
    bool byHud;         // shown beside the HUD's level label, else at the centre
  };
  const Case cases[] = {
      {28, 0, 0, 1, 0, "LEVEL 02", "LEVEL 2", false},      // 30 passes row 0, whose bonus is 0
      {48, 1, 0, 2, 5, "LEVEL 03", "LEVEL 3", false},      // 50 passes row 1: bonus 5
      {0, 0, 0, 0, 0, "LEVEL 01", nullptr, false},         // 2 is below 30
      {598, 8, 25, 9, 30, "LEVEL 10", "LEVEL 10", false},  // the last row
      {678, 9, 30, 9, 30, "LEVEL 10", nullptr, false},     // beyond the table the next needs 700
      {698, 9, 30, 10, 30, "LEVEL 11", "LEVEL 11", true},
      {798, 10, 30, 11, 30, "LEVEL 12", "LEVEL 12", true},
      {200, 2, 5, 3, 5, "LEVEL 04", "LEVEL 4", false},  // one level per call, however far behind
  };
  // Level-up texts are found as labels directly under the game with z-order 99. Give another label
  // that order and it would be counted here too.
  auto popups = [this] {
    std::vector<Label*> out;
    for (Node* child : game->getChildren())
      if (auto* label = dynamic_cast<Label*>(child); label && child->getLocalZOrder() == 99)
        out.push_back(label);
    return out;
  };
  const Vec2 centre(160, 284);
  const Vec2 hud = game->getLevelLabel()->getPosition();
  for (const Case& c : cases) {
    game->setScore(c.score);
    game->setLevelIndex(c.level);
    game->setBonus(c.bonus);
    // Texts from earlier rows may still be fading, as only one frame passes between rows.
    // Comparing with this list leaves the ones this row added.
    const std::vector<Label*> before = popups();
    // Adding the points is what triggers the level check. From 48 points on level index 1 the
    // score becomes 50, the index 2 and the bonus 5.
    game->showScoreNearPos(2, Vec2(100, 100));
    EXPECT_EQ(game->getScore(), c.score + 2);
    EXPECT_EQ(game->getLevelIndex(), c.levelAfter) << c.score;
    EXPECT_FLOAT_EQ(game->getBonus(), c.bonusAfter) << c.score;
    std::vector<Label*> added;
    for (Label* label : popups())
      if (std::find(before.begin(), before.end(), label) == before.end()) added.push_back(label);
    if (!c.popup) {
      EXPECT_TRUE(added.empty()) << c.score;
    } else {
      ASSERT_EQ(added.size(), 1u) << c.score;
      EXPECT_EQ(added[0]->getString(), c.popup);
      EXPECT_EQ(added[0]->getTextColor(), Color4B(252, 0, 67, 255));
      const Vec2 at = c.byHud ? hud + Vec2(30, 0) : centre;
      EXPECT_FLOAT_EQ(added[0]->getPositionX(), at.x) << c.score;
      EXPECT_FLOAT_EQ(added[0]->getPositionY(), at.y) << c.score;
    }
    // The HUD labels are read after a frame has run, while score, level and bonus are checked
    // straight after the call.
    stage.step();
    EXPECT_EQ(game->getLevelLabel()->getString(), c.hud);
    EXPECT_EQ(game->getScoreLabel()->getString(), std::to_string(c.score + 2));
  }
  stage.advance(0.75f);
  EXPECT_TRUE(popups().empty()) << "each level-up text fades and removes itself";
}

TEST_F(CirclePlay, TheDotDiesAtTheSideEdges) {
  struct Case {
    float x;
    bool dies;
  };
  const float right = 320;
  // The limits are 10 from either side and belong to the living side: 10 and 310 survive, 9 and
  // 311 die. Each case opens a new scene, because a death ends the run.
  for (const Case& k :
       {Case{9, true}, Case{10, false}, Case{right - 10, false}, Case{right - 9, true}}) {
    open();
    keepRidden();
    const float y = 300 - game->getWorld()->getPositionY();  // mid-screen, clear of the rings
    fly(Vec2(k.x, y), Vec2(0.5f, 0));
    // Replaces the speed given to fly, so the frame cannot carry the dot off the exact x under
    // test. At x = 10 or 310 even a small move could change the result.
    dot()->setNonRotateSpeed(Vec2(0, 0));
    stage.step();
    EXPECT_EQ(game->isDead(), k.dies) << k.x;
    if (k.dies) {
      EXPECT_FALSE(dot()->isVisible());
      EXPECT_EQ(stage.audio().effectFiles().back(), "end.mp3");
      stage.advance(0.55f);
      EXPECT_NE(game->getResultPanel(), nullptr) << "the panel half a second later";
    }
  }
}

TEST_F(CirclePlay, RidingALandedCircleDiesWhenItFadesAway) {
  open();
  // The first circle began its fade when the guide ended: 0.5 s, then 4.5 s.
  stage.advance(4.7f);
  // The guide ended about 0.1 s before open returned, so some 4.8 s of the 5 s fade have passed
  // here. The next half second brings it to about 5.3 s, and the circle takes its rider with it.
  EXPECT_FALSE(game->isDead());
  stage.advance(0.5f);
  EXPECT_TRUE(game->isDead());
  EXPECT_FALSE(circle(0)->isVisible());
}

TEST_F(CirclePlay, FallingBelowTheScreenOrHittingADeadlyRingKills) {
  open();
  keepRidden();
  // World height is screen height less the world node's own offset, so this puts the dot 11 units
  // below the bottom edge.
  fly(Vec2(160, -11 - game->getWorld()->getPositionY()), Vec2(0, 0));
  stage.step();
  EXPECT_TRUE(game->isDead());

  open(R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
    {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
      {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
    {"class": "CircleType2", "kind": "node", "position": [160, 330], "children": [
      {"kind": "sprite", "tag": 99, "file": "circle_spikes_67.png"}]}]}})");
  keepRidden();
  const Vec2 c = inWorld(circle(1));
  // 60 below the centre is inside the spiked ring's radius of 67, and about 210 above the centre
  // of the first ring, so only the deadly one can answer.
  fly(Vec2(c.x, c.y - 60), Vec2(0, 0));
  stage.step();
  EXPECT_TRUE(game->isDead());
}

// The second circle's tag, 90, is read as its speed. Its shooter sprite sits 74 to the right of
// the centre, so a shot from the centre has to go along +x.
const char* kAbsorber = R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
  {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
  {"class": "CircleType5", "kind": "node", "tag": 90, "position": [160, 330], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_60.png"},
    {"kind": "sprite", "tag": 55, "file": "circle_inside.png"},
    {"kind": "sprite", "tag": 15, "file": "circle_shooter.png", "position": [74, 0]}]}]}})";

TEST_F(CirclePlay, AnAbsorbingCircleTakesTheDotInAndShootsItAtItsMarker) {
  open(kAbsorber);
  keepRidden();
  auto* absorber = dynamic_cast<CircleType5*>(circle(1));
  ASSERT_NE(absorber, nullptr);
  EXPECT_EQ(absorber->getRotatingSpeed(), 90) << "the tag gives the speed";
  const Vec2 c = inWorld(absorber);
  // The dot starts about 28 from the centre, inside the radius of 60, so it is taken in on the
  // next frame.
  fly(Vec2(c.x - 20, c.y - 20), Vec2(0, 0));
  stage.step();
  ASSERT_EQ(dot()->getOnCircle(), absorber);
  EXPECT_TRUE(dot()->getIgnorePositioning());
  // The speed is raised to 2999 only while the dot is held. The tag's 90 must be back after the
  // shot, or the circle would go on spinning at the raised speed.
  EXPECT_EQ(absorber->getRotatingSpeed(), 2999);

  // A real tap while inside is ignored.
  stage.tap(Vec2(160, 300));
  stage.step();
  EXPECT_EQ(dot()->getOnCircle(), absorber);
  // The pull to the centre is over within about 0.1 s. The dot then waits there, and the shot
  // comes without a tap within the 0.45 s that follows.
  stage.advance(0.1f);
  EXPECT_NEAR(dot()->getPosition().distance(inWorld(absorber)), 0, 0.5);

  stage.advance(0.45f);
  EXPECT_EQ(dot()->getOnCircle(), nullptr);
  EXPECT_EQ(dot()->getLastOnCircle(), absorber);
  EXPECT_FALSE(dot()->getIgnorePositioning());
  EXPECT_EQ(absorber->getRotatingSpeed(), 90);
  // Towards the marker on the right of the body (the body does not turn).
  const Vec2 v = dot()->getNonRotateSpeed();
  // The shot runs from the centre through the marker at the usual speed of 380, so all of it is in
  // x and nothing in y.
  EXPECT_NEAR(v.x, 380, 0.5);
  EXPECT_NEAR(v.y, 0, 0.5);
}

const char* kPickups = R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
  {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
  {"kind": "sprite", "tag": 100, "file": "circle_pickup.png", "position": [60, 200], "color": [255, 40, 70]},
  {"kind": "sprite", "tag": 100, "file": "circle_pickup.png", "position": [60, 260], "color": [60, 170, 255]},
  {"kind": "sprite", "tag": 100, "file": "circle_pickup.png", "position": [250, 220], "color": [255, 40, 70]},
  {"kind": "sprite", "tag": 100, "file": "circle_pickup.png", "position": [250, 280], "color": [250, 250, 70]}
]}})";

// Child 0 is the ring and children 1 to 4 are the pickups. Which rule applies is read from the
// sprite's colour, as all four share one tag and one picture.
TEST_F(CirclePlay, RedPickupsScoreTwoAndOthersCollectEveryPickupOnScreen) {
  open(kPickups);
  keepRidden();
  Node* chunk = game->getChunks().front();
  const int start = game->getScore();
  // The red one.
  fly(inWorld(chunk->getChildAt(1)) + Vec2(3, 0), Vec2(0, 0));
  stage.step();
  EXPECT_EQ(game->getScore(), start + 2);
  EXPECT_FALSE(chunk->getChildAt(1)->isVisible());
  EXPECT_EQ(stage.audio().effectFiles().back(), "hit.mp3");
  // A yellowish one (red component 250 but green above 249) is not red: it collects all.
  fly(inWorld(chunk->getChildAt(4)), Vec2(0, 0));
  stage.step();
  // Gives the collecting time to finish before the score is read. The total goes from start to
  // start + 2 for the red one, then to start + 10. The next chunk is read from the same file, and
  // its pickups add nothing here.
  stage.advance(0.2f);
  // The four pickups of this chunk, the eaten red one included, each give 2.
  EXPECT_EQ(game->getScore(), start + 2 + 4 * 2);
  // Collected pickups are hidden and get another tag, the red one eaten earlier included.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(chunk->getChildAt(i)->isVisible());
    EXPECT_EQ(chunk->getChildAt(i)->getTag(), CircleGame::kCollectedTag);
  }
}

TEST_F(CirclePlay, ADeadDotEatsNothing) {
  open(kPickups);
  keepRidden();
  // x = 5 is beyond the side limit of 10, so the next frame kills the dot at mid-screen, away from
  // the pickups.
  fly(Vec2(5, 300 - game->getWorld()->getPositionY()), Vec2(0, 0));
  stage.step();
  ASSERT_TRUE(game->isDead());
  const int score = game->getScore();
  Node* red = game->getChunks().front()->getChildAt(1);
  dot()->setPosition(inWorld(red));
  // The dead dot now lies exactly on the red pickup, which would give a living one 2 points on
  // this frame.
  stage.step();
  EXPECT_TRUE(red->isVisible());
  EXPECT_EQ(game->getScore(), score);
}

TEST_F(CirclePlay, NothingScoresOnceTheDotHasDied) {
  open();
  keepRidden();
  // Dies at the edge high on the screen: the camera goes on following it up by over 200.
  fly(Vec2(5, 470 - game->getWorld()->getPositionY()), Vec2(0, 0));
  stage.step();
  ASSERT_TRUE(game->isDead());
  const int score = game->getScore();
  // Long enough for the panel and for the camera to climb past the 200 units that would be worth 2
  // points in a living run. Both the stored score and the label must stay as they were at the
  // death.
  stage.advance(3.0f);
  ASSERT_NE(game->getResultPanel(), nullptr);
  EXPECT_EQ(game->getScore(), score);
  EXPECT_EQ(game->getScoreLabel()->getString(), std::to_string(score));
}

TEST_F(CirclePlay, TheInversePhaseComesAfterThirtyFiveSecondsAndLastsEight) {
  open();
  keepRidden();
  game->setBonus(30);
  // Works out the wait from the timer's present value, so time already counted since the start
  // does not shift the 35 s mark.
  stage.advance(34.9f - game->getInverseTimer());
  EXPECT_FALSE(game->getWarningLayer()->isVisible());
  stage.advance(0.2f);
  EXPECT_TRUE(game->getWarningLayer()->isVisible());
  EXPECT_FALSE(game->isInverseOn()) << "the phase starts 0.3 s after the warning";
  // About 35.4 s on the timer: the warning came at 35 and the phase began near 35.3. The bonus is
  // then 30 / 2 - 100 = -85.
  stage.advance(0.3f);
  ASSERT_TRUE(game->isInverseOn());
  EXPECT_FLOAT_EQ(game->getBonus(), -85);
  EXPECT_TRUE(game->getInverseBackground()->isVisible());
  EXPECT_FALSE(game->getPauseButton()->isVisible());
  EXPECT_TRUE(game->getDarkPauseButton()->isVisible());
  EXPECT_EQ(circle(1)->getRing()->getColor(), Color3B::GRAY);
  // The timer restarted 52.912 s before the next warning.
  EXPECT_NEAR(game->getInverseTimer(), -17.912f + 0.4f, 0.05f);

  // The phase began about 0.1 s before this point, so 7.8 s more makes 7.9 of its 8 s. The 0.4 s
  // after that takes it past the end.
  stage.advance(7.8f);
  EXPECT_TRUE(game->isInverseOn());
  stage.advance(0.4f);
  EXPECT_FALSE(game->isInverseOn());
  EXPECT_FLOAT_EQ(game->getBonus(), 30);
  EXPECT_FALSE(game->getInverseBackground()->isVisible());
  EXPECT_EQ(circle(1)->getRing()->getColor(), circle(1)->getRingColor());
}

TEST_F(CirclePlay, TheInverseBonusHalvesTheTruncatedBonusLessOneHundred) {
  open();
  const Color4B black(0, 0, 0, 255), white(255, 255, 255, 255);
  auto endsWith = [](const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  auto iconFile = [this]() -> std::string {
    engine::Texture* t = game->getScoreIcon()->getTexture();
    return t ? t->getKey() : "";
  };
  // The colour of the "+2" that a pickup shows now.
  auto popupColour = [this] {
    // Each call also adds 2 points to the score, 16 over the four cases, less than the 30 the
    // first level-up needs.
    game->showScoreNearPos(2, Vec2(100, 100));
    Label* last = nullptr;
    for (Node* child : game->getWorld()->getChildren())
      if (auto* label = dynamic_cast<Label*>(child)) last = label;
    // The fallback colour is neither black nor white, so a popup that was not found fails both
    // comparisons.
    return last ? last->getTextColor() : Color4B(1, 2, 3, 4);
  };
  struct Case {
    float bonus, during, after;
  };
  // 12.7 is cut to 12 first, giving 12 / 2 - 100 = -94, and 12 is also what comes back afterwards.
  // For -300 the result is -100 and not -250, yet the full -300 returns at the end.
  for (const Case& c :
       {Case{30, -85, 30}, Case{0, -100, 0}, Case{12.7f, -94, 12}, Case{-300, -100, -300}}) {
    game->setBonus(c.bonus);
    game->letUsDoInverse();
    game->letUsDoInverse();  // a second start changes nothing
    EXPECT_FLOAT_EQ(game->getBonus(), c.during) << c.bonus;
    EXPECT_TRUE(endsWith(iconFile(), "hoops_score_black.png")) << iconFile();
    EXPECT_EQ(game->getScoreLabel()->getTextColor(), black);
    EXPECT_EQ(popupColour(), black) << "points show in black on the light sky";
    game->letUsRestoreInverse();
    game->letUsRestoreInverse();
    EXPECT_FLOAT_EQ(game->getBonus(), c.after) << c.bonus;
    EXPECT_TRUE(endsWith(iconFile(), "hoops_score.png")) << iconFile();
    EXPECT_EQ(game->getScoreLabel()->getTextColor(), white);
    EXPECT_EQ(popupColour(), white);
  }
}

TEST_F(CirclePlay, ALevelUpDuringTheInversePhaseKeepsItSlowAndAppliesAfter) {
  open();
  keepRidden();
  // On level 4 (bonus 5) the phase starts: 5 / 2 - 100.
  game->setLevelIndex(3);
  game->setBonus(5);
  game->letUsDoInverse();
  ASSERT_FLOAT_EQ(game->getBonus(), -97.5f);
  // 150 passes row 3 (bonus 10) while gray: the circles stay slowed.
  game->setScore(148);
  game->showScoreNearPos(2, Vec2(100, 100));
  // The level itself rises at once, from index 3 to 4. Only its bonus is held back, since setting
  // 10 now would speed the circles up in the middle of the slow phase.
  EXPECT_EQ(game->getLevelIndex(), 4);
  EXPECT_FLOAT_EQ(game->getBonus(), -97.5f);
  GameCircle* ring = circle(1);
  const float before = ring->getRotation();
  stage.step();
  // 80 - 97.5 is below zero, so the floor of 60 applies, and a frame of 1/60 s turns the ring by 1
  // degree.
  EXPECT_NEAR(ring->getRotation() - before, ring->getFinalSpeed(-97.5f) / 60.0f, 1e-3);
  // The phase ends on the bonus of the level reached.
  game->letUsRestoreInverse();
  // The 5 saved when the phase began must not come back, or the level-up would lose its bonus.
  EXPECT_FLOAT_EQ(game->getBonus(), 10);
}

TEST_F(CirclePlay, ChunksStackUpwardAndLeaveBelowTheScreen) {
  // The upper ring's tag is its speed.
  open(R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
    {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
      {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
    {"class": "CircleType1", "kind": "node", "tag": -120, "position": [160, 380], "children": [
      {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]}]}})");
  const auto& chunks = game->getChunks();
  ASSERT_EQ(chunks.size(), 2u);
  // The next chunk starts a gap of 10 above the top of the one below: 600 + 10 = 610 higher.
  EXPECT_FLOAT_EQ(chunks[1]->getPositionY(), chunks[0]->getPositionY() + 600 + 10);
  auto ring = [](Node* chunk, int i) { return dynamic_cast<GameCircle*>(chunk->getChildAt(i)); };
  for (Node* chunk : chunks) {
    EXPECT_FLOAT_EQ(ring(chunk, 0)->getRotatingSpeed(), 80) << "no tag keeps the kind's speed";
    EXPECT_FLOAT_EQ(ring(chunk, 1)->getRotatingSpeed(), -120);
  }
  Node* oldest = chunks[0];
  Node* kept = chunks[1];
  // 999 is neither the tag's speed nor the kind's own, so it shows whether anything writes the
  // speeds again.
  ring(kept, 1)->setRotatingSpeed(999);
  ring(kept, 0)->setRotatingSpeed(999);
  // Keeps the chunk alive after the game drops it, so that its parent can still be asked for
  // below.
  RefPtr<Node> held(oldest);
  // Puts the bottom of the oldest chunk at -700 on the screen and its top at -100, wholly below
  // the edge.
  game->getWorld()->setPositionY(-700 - oldest->getPositionY());
  stage.step();
  EXPECT_EQ(oldest->getParent(), nullptr);
  EXPECT_EQ(game->getChunks().size(), 1u);
  // Removing a chunk leaves the speeds alone. They are set again on the next frame, when the new
  // chunk is added.
  EXPECT_FLOAT_EQ(ring(kept, 1)->getRotatingSpeed(), 999);
  stage.step();
  ASSERT_EQ(game->getChunks().size(), 2u) << "a new chunk takes its place at the next frame";
  EXPECT_FLOAT_EQ(ring(kept, 1)->getRotatingSpeed(), -120)
      << "adding a chunk gives every chunk's tagged circles their speed again";
  EXPECT_FLOAT_EQ(ring(kept, 0)->getRotatingSpeed(), 999) << "an untagged circle keeps its speed";
}

}  // namespace

namespace {

using CircleRobust = CircleFixture;

TEST_F(CircleRobust, AnUnreadableChunkIsLoggedAndLeavesEmptySky) {
  struct Case {
    const char* chunk;
    const char* log;
  };
  // Three ways a chunk can fail: text that is not JSON, a first child that is a sprite and not a
  // circle, and a root without contentSize. The log text is matched in part, so "chunk l" fits
  // whichever chunk name was drawn.
  const Case cases[] = {
      {"{ not json", "chunk l"},
      {R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
        {"kind": "sprite", "tag": 100, "file": "circle_pickup.png", "position": [60, 200]}]}})",
       "the first chunk does not start with a circle"},
      {R"({"root": {"kind": "node", "children": [
        {"class": "CircleType1", "kind": "node", "position": [160, 60]}]}})",
       "has no height"},
  };
  for (const Case& c : cases) {
    open(c.chunk, false);
    EXPECT_TRUE(stage.loggedLine(c.log)) << c.log;
    ASSERT_EQ(game->getChunks().size(), 2u) << c.log;
    // Chunks are stacked by their height, so even a failed one needs a height above 0. Otherwise
    // new chunks would not rise above the screen.
    EXPECT_GT(game->getChunks()[0]->getContentSize().height, 0);
    stage.tap(Vec2(160, 300));
    // Runs well past the 1.5 s guide, so the frames after the start are covered as well.
    stage.advance(3);
    EXPECT_EQ(game->getChunks().size(), 2u) << "no chunk storm";
  }
}

TEST_F(CircleRobust, ACircleWithoutItsPartsIsLoggedAndStillPlays) {
  open(R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
    {"class": "CircleType1", "kind": "node", "position": [160, 60]},
    {"class": "CircleType4", "kind": "node", "position": [160, 330]},
    {"class": "CircleType5", "kind": "node", "position": [160, 500]}]}})");
  keepRidden();
  EXPECT_TRUE(stage.loggedLine("no ring"));
  EXPECT_TRUE(stage.loggedLine("CircleType4 has no outer ring"));
  // Into the absorber without a marker: shot on from its centre all the same.
  const Vec2 c = inWorld(circle(2));
  // 30 below the centre is within the absorber's radius of 60. The ringless CircleType4 lower down
  // touches nothing and cannot interfere.
  fly(Vec2(c.x, c.y - 30), Vec2(0, 0));
  stage.step();
  ASSERT_EQ(dot()->getOnCircle(), circle(2));
  stage.advance(0.6f);
  EXPECT_EQ(dot()->getOnCircle(), nullptr);
  EXPECT_TRUE(stage.loggedLine("CircleType5 has no shooting sprite"));
  // Only the speed is checked, as there is no marker to give the shot a direction.
  EXPECT_NEAR(dot()->getNonRotateSpeed().length(), 380, 0.5);
}

}  // namespace
