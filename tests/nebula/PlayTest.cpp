// One player: steering, UFO contact, trail cuts, gem pick-ups, the revive offer and the level.
#include <gtest/gtest.h>

#include "NebulaFixture.h"
#include "Shared/QMHelper.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

// The middle of the field, whose edges lie at x 320 and y 568.
const Vec2 kHere(160, 284);

TEST_F(NebulaPlay, TheHalvesTurnTheRocketAndAnyLiftFliesItStraight) {
  start();
  // The steps build on each other: finger 1 is still down when finger 2 lands, and finger 2 is
  // still down when finger 1 lifts. Reordering them changes what is tested.
  struct Step {
    TouchPhase phase;
    int id;
    Vec2 at;
    TurningDirection after;
  } script[] = {
      {TouchPhase::Began, 1, Vec2(40, 100), kTurnAnticlockwise},
      {TouchPhase::Ended, 1, Vec2(40, 100), kStraight},
      {TouchPhase::Began, 1, Vec2(160, 100), kTurnClockwise},     // the middle is the right half
      {TouchPhase::Began, 2, Vec2(20, 400), kTurnAnticlockwise},  // the newest finger counts
      {TouchPhase::Ended, 1, Vec2(160, 100), kStraight},          // either finger lifted: straight
      {TouchPhase::Ended, 2, Vec2(20, 400), kStraight},
  };
  for (const Step& s : script) {
    touch(s.phase, s.id, s.at);
    // The touch is only queued until a step handles it, so the direction can't be read before
    // this.
    stage->step();
    EXPECT_EQ(player()->getDirection(), s.after) << "finger " << s.id << " at " << s.at.x;
  }
}

TEST_F(NebulaPlay, TheRocketTurnsAndWrapsAtItsRate) {
  start();
  SpaceShip* rocket = player();
  // Rotation 0 points up and grows clockwise, so 90 flies to the right. One frame moves the ship
  // 100/60, about 1.67 points, or turns it by 2.5 degrees, which is 150 a second. Past an edge the
  // ship lands exactly on the opposite one without keeping the overshoot: 319.5 + 1.67 is beyond
  // 320 and becomes 0, and 0.5 - 1.67 is below 0 and becomes 320.
  struct Case {
    Vec2 from;
    float rotation;
    TurningDirection dir;
    Vec2 to;
    float rotationAfter;
  } cases[] = {
      {kHere, 0, kStraight, Vec2(160, 284 + 100.0f / 60), 0},
      {kHere, 90, kStraight, Vec2(160 + 100.0f / 60, 284), 90},
      {kHere, 90, kTurnAnticlockwise, kHere, 87.5f},
      {kHere, 90, kTurnClockwise, kHere, 92.5f},
      {Vec2(319.5f, 100), 90, kStraight, Vec2(0, 100), 90},  // off the right edge: to x 0
      {Vec2(0.5f, 100), 270, kStraight, Vec2(320, 100), 270},
      {Vec2(50, 0.5f), 180, kStraight, Vec2(50, 568), 180},
  };
  for (const Case& c : cases) {
    rocket->setPosition(c.from);
    rocket->setRotation(c.rotation);
    rocket->setDirection(c.dir);
    frame();
    EXPECT_FLOAT_EQ(rocket->getRotation(), c.rotationAfter);
    // The place is compared for straight flight only; the turning cases are about the angle.
    if (c.dir == kStraight) {
      EXPECT_NEAR(rocket->getPositionX(), c.to.x, 1e-3) << c.from.x << "," << c.from.y;
      EXPECT_NEAR(rocket->getPositionY(), c.to.y, 1e-3) << c.from.x << "," << c.from.y;
    }
  }
}

TEST_F(NebulaPlay, ContactReachIsFifteenInclusiveAndOnlyForActiveUfos) {
  start();
  freeze();
  player()->setPosition(kHere);
  // The fatal case has to be last, since nothing goes on after a game over. A UFO still fading in
  // does no harm even at distance 0.
  struct Case {
    float dx;
    bool active;
    bool dies;
  } cases[] = {{15.01f, true, false}, {15, false, false}, {0, false, false}, {15, true, true}};
  for (const Case& c : cases) {
    SpaceShip* ufo = ufoAt(kHere + Vec2(c.dx, 0), c.active);
    frame();
    EXPECT_EQ(game->isGameOver(), c.dies) << c.dx << (c.active ? " active" : " fading");
    if (!c.dies) {
      ufo->removeFromParent();
      // Out of the way for the next case.
      ufo->setPosition(-1000, -1000);
    }
  }
  EXPECT_FALSE(player()->isVisible());
  // The one death in these cases plays its effect twice.
  EXPECT_EQ(count("rocket_bomb.mp3"), 2);
}

TEST_F(NebulaPlay, GemsArePickedStrictlyWithinFifteen) {
  start();
  freeze();
  player()->setPosition(kHere);
  // At exactly 15 a gem is not picked, whereas a UFO at 15 kills. The tag 0 case shows that a gem
  // fading in can't be taken even when it is near enough.
  struct Case {
    float dx;
    int tag;
    bool picked;
  } cases[] = {{15, 1, false}, {14.9f, 0, false}, {14.9f, 1, true}};
  for (const Case& c : cases) {
    const int before = game->getScore();
    Node* gem = gemAt(kHere + Vec2(c.dx, 0), c.tag);
    frame();
    EXPECT_EQ(gem->getParent() == nullptr, c.picked) << c.dx << " tag " << c.tag;
    EXPECT_EQ(game->getScore(), before + (c.picked ? 1 : 0));
    // A gem that was left lying would still be on the field and could spoil the next case's score.
    if (!c.picked) gem->setPosition(-1000, -1000);
  }
  // The coin grew the trail by its tail picture.
  ASSERT_EQ(player()->getTrails().size(), 1u);
  EXPECT_EQ(player()->getTrails()[0]->getContentSize(), Size(10, 14));
  EXPECT_EQ(count("coin.mp3"), 1);
}

TEST_F(NebulaPlay, EachGemKindDoesItsThing) {
  start();
  freeze();
  player()->setPosition(kHere);
  gemAt(kHere, 3);
  frame();
  EXPECT_TRUE(player()->getIsOpeningShield());
  gemAt(kHere, 2);
  frame();
  EXPECT_TRUE(game->isTimeStopActive());
  EXPECT_EQ(count("timestop.mp3"), 1);
  // Shield and time stop neither score nor lengthen the trail; only the coin does both.
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_TRUE(player()->getTrails().empty());
}

TEST_F(NebulaPlay, APickFlashesTheRocketAndLeavesItsKindsHaloForAMoment) {
  start();
  freeze();
  player()->setPosition(kHere);
  struct Case {
    int tag;
    Color3B halo;  // the coin's gold ring or the gems' pale blue one
  } cases[] = {
      {1, Color3B(255, 201, 60)}, {2, Color3B(155, 231, 255)}, {3, Color3B(155, 231, 255)}};
  for (const Case& c : cases) {
    // The offset is 5 points long, well within reach, yet it keeps the gem off the rocket's
    // centre. The position check below can thus tell a halo left at the gem's place from one
    // placed on the rocket.
    const Vec2 at = kHere + Vec2(4, -3);
    gemAt(at, c.tag);
    frame();
    Node* halo = nullptr;
    // Neither node has a getter, so they are found by drawing order: the halo at 8 in the play
    // field, the flash at 9 on the rocket.
    for (Node* child : game->getPlayField()->getChildren())
      if (child->getLocalZOrder() == 8) halo = child;
    Node* flash = nullptr;
    for (Node* child : player()->getChildren())
      if (child->getLocalZOrder() == 9) flash = child;
    ASSERT_NE(halo, nullptr) << "tag " << c.tag;
    ASSERT_NE(flash, nullptr) << "tag " << c.tag;
    // Both remove themselves during the steps below. Holding a reference keeps them valid, so that
    // getParent() can still be asked afterwards.
    RefPtr<Node> keepHalo(halo), keepFlash(flash);
    EXPECT_EQ(halo->getPosition(), at);
    EXPECT_FLOAT_EQ(halo->getScale(), 2.0f);
    ASSERT_GT(halo->getChildrenCount(), 0u);
    EXPECT_EQ(halo->getChildAt(0)->getColor(), c.halo) << "tag " << c.tag;
    // The halo is still there after 23 frames, about 0.38 s, and must be gone after 26, about 0.43
    // s.
    stage->step(23);
    EXPECT_NE(halo->getParent(), nullptr);
    stage->step(3);
    EXPECT_EQ(halo->getParent(), nullptr) << "tag " << c.tag;
    EXPECT_EQ(flash->getParent(), nullptr) << "tag " << c.tag;
    player()->closeShield();
    player()->setPosition(kHere);
  }
}

TEST_F(NebulaPlay, NewPiecesGoNearestAndTheFirstIsTheTail) {
  start();
  freeze();
  auto* tail = Sprite::create("nr_rocket_fire_tail.png")->getTexture();
  auto* fire = Sprite::create("nr_rocket_fire.png")->getTexture();
  // If both pictures came out as the same texture, the comparisons below would prove nothing.
  ASSERT_NE(tail, fire);
  SpaceShip* rocket = player();
  for (int round = 0; round < 2; ++round) {  // a cleaned trail starts again from its tail
    rocket->cleanTails();
    for (int n = 1; n <= 3; ++n) {
      game->addTrailToSpaceShip(rocket);
      const SpaceShip::Trail trail = rocket->getTrails();
      ASSERT_EQ(trail.size(), static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        // Index 0 is the piece nearest the rocket and the last index is the tail. With n = 3,
        // pieces 0 and 1 carry the fire and piece 2 the tail.
        EXPECT_EQ(static_cast<Sprite*>(trail[i].get())->getTexture(), i == n - 1 ? tail : fire)
            << "piece " << i << " of " << n;
        EXPECT_EQ(trail[i]->getParent(), game->getPlayField());
        EXPECT_EQ(trail[i]->getLocalZOrder(), 1);
      }
    }
  }
}

TEST_F(NebulaPlay, ATrailCutsAUfoCloserThanTen) {
  start();
  freeze();
  player()->setPosition(kHere);
  // The reach of a trail piece is 10 and exclusive, shorter than the rocket's own 15.
  struct Case {
    float dx;
    bool cut;
  } cases[] = {{10, false}, {9.99f, true}};
  for (const Case& c : cases) {
    SpaceShip* rocket = player();
    rocket->cleanTails();
    // About 245 points from the rocket, so the UFO placed here can meet the trail but not the
    // ship.
    pieceAt(rocket, Vec2(60, 60));
    SpaceShip* ufo = ufoAt(Vec2(60 + c.dx, 60));
    // A cut UFO is dropped by the scene, so this reference keeps it alive for the checks after the
    // frame.
    RefPtr<SpaceShip> keep(ufo);
    const int before = game->getScore();
    frame();
    EXPECT_EQ(ufo->getParent() == nullptr, c.cut) << c.dx;
    EXPECT_EQ(game->getScore(), before + (c.cut ? 1 : 0));
    if (!c.cut) ufo->setPosition(-1000, -1000);
  }
  EXPECT_FALSE(game->isGameOver());
}

TEST_F(NebulaPlay, AUfoOnTwoPiecesScoresTwiceAndTheFieldSettlesBack) {
  start();
  freeze();
  player()->setPosition(kHere);
  // The UFO at 62 is 2 points from each piece, within the reach of 10 for both. Each piece scores
  // and plays its sound, but the UFO leaves the ship list only once.
  pieceAt(player(), Vec2(60, 60));
  pieceAt(player(), Vec2(64, 60));
  SpaceShip* ufo = ufoAt(Vec2(62, 60));
  const size_t ships = game->getShips().size();
  frame();
  EXPECT_EQ(game->getScore(), 2);
  EXPECT_EQ(count("ufo_bomb.mp3"), 2);
  EXPECT_EQ(ufo->getParent(), nullptr);
  EXPECT_EQ(game->getShips().size(), ships - 1);
  // Shakes that overlap: the field ends where it was.
  for (int i = 0; i < 4; ++i) {
    stage->step(3);
    // Only the piece at index 0 is moved under the new UFO, so each of the four rounds scores a
    // single point: 2 + 4 = 6.
    player()->getTrails()[0]->setPosition(Vec2(200, 60));
    ufoAt(Vec2(205, 60));
    frame();
  }
  EXPECT_EQ(game->getScore(), 6);
  stage->step(30);
  EXPECT_EQ(game->getPlayField()->getPosition(), Vec2(0, 0));
}

TEST_F(NebulaPlay, TheShieldAbsorbsOneContact) {
  start();
  freeze();
  player()->setPosition(kHere);
  player()->openShield();
  // Contact under the shield removes the UFO and uses up the shield, and it gives no point, unlike
  // a cut by the trail. The next contact therefore kills.
  SpaceShip* first = ufoAt(kHere + Vec2(5, 0));
  frame();
  EXPECT_FALSE(game->isGameOver());
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_FALSE(player()->getIsOpeningShield());
  EXPECT_EQ(game->getScore(), 0);
  ufoAt(kHere + Vec2(0, 5));
  frame();
  EXPECT_TRUE(game->isGameOver());
}

TEST_F(NebulaPlay, AFirstDeathOffersARevive) {
  // With no hearts left the revive is still offered and still charged, which is why the count ends
  // at -1.
  QMHelper::getInstance()->setCountOfThings("playNumRemain", 0);
  start();
  freeze();
  player()->setPosition(kHere);
  // The piece and the rotation of 135 are there to be undone: the trail must be gone at the death,
  // and the revived rocket must point straight up again.
  pieceAt(player(), Vec2(20, 20));
  player()->setRotation(135);
  ufoAt(kHere);
  frame();
  ASSERT_TRUE(game->isGameOver());
  EXPECT_TRUE(player()->getTrails().empty());
  // The offer is due between frame 20 and frame 30 after the death.
  stage->step(20);
  EXPECT_EQ(alert(), nullptr);
  stage->step(10);
  QMAlertView* box = alert();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getMessage(), "Save me?(Cost 1 heart)");

  box->confirmCallBack(nullptr, ButtonEvent::UpInside);
  stage->step(20);
  EXPECT_FALSE(game->isGameOver());
  EXPECT_TRUE(game->isRevived());
  SpaceShip* rocket = player();
  EXPECT_TRUE(rocket->isVisible());
  EXPECT_TRUE(rocket->getIsOpeningShield());
  EXPECT_EQ(rocket->getRotation(), 0);
  EXPECT_NEAR(rocket->getPositionX(), 160, 1e-3);
  EXPECT_TRUE(rocket->getTrails().empty());
  EXPECT_EQ(QMHelper::getInstance()->getCountOfThings("playNumRemain"), -1);
}

TEST_F(NebulaPlay, ASecondDeathGoesStraightToThePanel) {
  start();
  freeze();
  player()->setPosition(kHere);
  ufoAt(kHere);
  frame();
  stage->step(30);
  ASSERT_NE(alert(), nullptr);
  alert()->confirmCallBack(nullptr, ButtonEvent::UpInside);
  stage->step(20);
  ASSERT_FALSE(game->isGameOver());
  freeze();
  // The revive comes with an open shield, which would absorb the very contact this case needs.
  player()->closeShield();
  player()->setPosition(kHere);
  // UFOs left on the field are moved far off, so that the one placed next is what ends the second
  // run.
  for (const auto& ship : game->getShips())
    if (ship->getType() == kUfoShip) ship->setPosition(-1000, -1000);
  ufoAt(kHere);
  frame();
  ASSERT_TRUE(game->isGameOver());
  // As long as the first offer took to appear; this time the panel must be there instead.
  stage->step(30);
  EXPECT_NE(game->getResultPanel(), nullptr);
  EXPECT_FALSE(game->isStarted());
}

TEST_F(NebulaPlay, WhileDeadNothingMovesOrSpawns) {
  start();
  player()->setPosition(kHere);
  player()->setBasicSpeed(0);
  SpaceShip* ufo = ufoAt(kHere + Vec2(3, 3));
  // With speed 100 the UFO would move about 1.67 points a frame if the step still ran it. Starting
  // about 4.2 from the rocket, it stays in contact during the fatal frame.
  ufo->setBasicSpeed(100);
  frame();
  ASSERT_TRUE(game->isGameOver());
  const Vec2 at = ufo->getPosition();
  const size_t ships = game->getShips().size();
  const size_t gems = game->getGems().size();
  // Ten seconds' worth of frames, which gives spawn timers ample time to show themselves.
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_EQ(ufo->getPosition(), at);
  EXPECT_EQ(game->getShips().size(), ships);
  EXPECT_EQ(game->getGems().size(), gems);
}

TEST_F(NebulaPlay, TheLevelRisesOneAFrameAtItsThreshold) {
  start();
  freeze();
  player()->setPosition(kHere);
  // The first threshold is 2, reached exactly. The level counts from 0 while its label counts from
  // 1, so level 1 reads "LEVEL 2".
  game->setScore(2);
  frame();
  EXPECT_EQ(game->getLevel(), 1);
  EXPECT_EQ(game->getLevelLabel()->getString(), "LEVEL 2");
  EXPECT_EQ(game->getScoreLabel()->getString(), "2");
  game->setScore(15);  // thresholds 5, 10 and 15 passed at once
  frame();
  EXPECT_EQ(game->getLevel(), 2);
  frame();
  frame();
  EXPECT_EQ(game->getLevel(), 4);
  // No threshold is left below 15 after three frames of climbing from 1 to 4, so this extra frame
  // must change nothing.
  frame();
  EXPECT_EQ(game->getLevel(), 4);
  EXPECT_EQ(game->getLevelLabel()->getString(), "LEVEL 5");
}

TEST_F(NebulaPlay, TheFormsWithoutArgumentsStillHaveALevelTable) {
  // Without an argument the scene comes up in two-player mode, and the level table must be filled
  // on this path as well.
  stage->run(NebulaMain::createScene());
  NebulaMain* layer = stage->top<NebulaMain>();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->getIsDouble());
  EXPECT_EQ(layer->getLevels().size(), 9u);
  // Four seconds is enough for the guide to finish and start the game by itself.
  stage->step(240);
  EXPECT_TRUE(layer->isStarted());
}

}  // namespace
