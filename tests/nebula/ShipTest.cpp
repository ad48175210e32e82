// The ship: how its trail follows the path it has flown, the history it keeps, the shield.
#include <gtest/gtest.h>

#include "Nebula/SpaceShip.h"
#include "NebulaFixture.h"
#include "Shared/GameArt.h"
#include "Shared/QMHelper.h"

using namespace engine;

// Checks the ship's trail, shield and picture by calling the ship's update by hand instead of
// running the game. The fixture runs an empty scene and keeps a loose field node; a ship goes on
// the field, trail pieces are added behind it, and each flown frame moves the ship and then
// updates it. Expected places follow from that known path: with a spacing of 8, piece n sits where
// the ship was 8 * n frames ago. A ship's first update fixes its spacing, so the length of that
// frame decides the numbers after it.
constexpr GameArt art("nebula");

namespace {

struct Ship : NebulaPlay {
  // No parent holds this node, as it is never added to the scene, so the fixture itself must keep
  // it alive.
  RefPtr<Node> field;
  void SetUp() override {
    NebulaPlay::SetUp();
    stage->run(Scene::create());
    field = Node::create();
  }
  // A rocket on the field flying up at 100 points a second, its steps called by hand.
  SpaceShip* rocket() {
    SpaceShip* ship = SpaceShip::create(kRocketShip);
    field->addChild(ship, 5);
    ship->setPosition(100, 100);
    return ship;
  }
  // The move comes before the update, so each update sees the place reached in that frame. The
  // step scales with dt to keep the speed constant: 1.67 points a frame at 60 frames a second.
  void fly(SpaceShip* ship, int frames, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) {
      ship->setPosition(ship->getPosition() + Vec2(0, 100 * dt));
      ship->update(dt);
    }
  }
  // The new piece takes the front of the trail, the slot nearest the ship, and pushes older pieces
  // one slot back. The list is edited as a local copy, so it has to be handed back with setTrails.
  Node* addPiece(SpaceShip* ship, const char* file) {
    Sprite* piece = art.sprite(file);
    field->addChild(piece, 1);
    SpaceShip::Trail trail = ship->getTrails();
    trail.insert(trail.begin(), RefPtr<Node>(piece));
    ship->setTrails(trail);
    return piece;
  }
};

TEST_F(Ship, TheFirstFrameFixesTheSpacingForLife) {
  struct Case {
    float firstDt;
    float spacing;
  } cases[] = {{1.0f / 30, 4}, {1.0f / 60, 8}, {1.0f / 50, 8}, {1.0f / 40, 4}, {1.0f / 45, 4}};
  for (const Case& c : cases) {
    SpaceShip* ship = rocket();
    ship->update(c.firstDt);
    // The later frames run at the opposite rate, 60 a second after a spacing of 4 and 30 after 8,
    // so a spacing worked out again would show up as the other value.
    fly(ship, 30, 1.0f / (c.spacing == 4 ? 60 : 30));
    EXPECT_EQ(ship->getTrailSpacing(), c.spacing) << "first dt " << c.firstDt;
  }
}

// The length settles at 8 * (pieces + 1): 8 entries with no trail, 24 with two pieces, however
// long the flight lasts.
TEST_F(Ship, HistoryFollowsTheTrailNotThePlayTime) {
  SpaceShip* ship = rocket();
  fly(ship, 600);
  EXPECT_EQ(ship->getPositionHistory().size(), 8u);
  addPiece(ship, "nr_rocket_fire_tail.png");
  addPiece(ship, "nr_rocket_fire.png");
  fly(ship, 600);
  EXPECT_EQ(ship->getPositionHistory().size(), 24u);
  ship->cleanTails();
  fly(ship, 5);
  // Shrinks back by one entry a frame.
  EXPECT_EQ(ship->getPositionHistory().size(), 19u);
  fly(ship, 100);
  EXPECT_EQ(ship->getPositionHistory().size(), 8u);
}

TEST_F(Ship, APieceSitsEightFramesBackFacingItsWay) {
  SpaceShip* ship = rocket();
  fly(ship, 60);
  Node* piece = addPiece(ship, "nr_rocket_fire_tail.png");
  fly(ship, 1);
  const Vec2 now = ship->getPosition();
  EXPECT_NEAR(piece->getPositionX(), now.x, 1e-4);
  // Eight frames at 100 / 60 points each put the piece 13.33 points below the ship.
  EXPECT_NEAR(piece->getPositionY(), now.y - 8 * 100.0f / 60, 1e-3);
  EXPECT_FLOAT_EQ(piece->getScale(), 0.95f);
  // A second frame gives the piece a move of its own along the path, straight up, for its rotation
  // to follow.
  fly(ship, 1);
  EXPECT_NEAR(piece->getRotation(), 0, 1e-3);  // flying up
}

TEST_F(Ship, AFarSlotWithoutHistorySitsOnTheShip) {
  SpaceShip* ship = rocket();
  fly(ship, 60);  // history: 8 entries
  Node* far = addPiece(ship, "nr_rocket_fire_tail.png");
  fly(ship, 3);
  addPiece(ship, "nr_rocket_fire.png");  // the far piece moves to slot 16
  // The history has grown to 8 + 3 + 1 = 12 entries, still too few for slot 16.
  fly(ship, 1);
  EXPECT_EQ(far->getPosition(), ship->getPosition());
  // One entry more a frame: the slot is reached once the history holds 17 entries.
  int frames = 1;
  // The cap of 40 frames ends the loop if the piece never leaves the ship, and the check below
  // then fails.
  while (far->getPosition() == ship->getPosition() && frames < 40) {
    fly(ship, 1);
    ++frames;
  }
  EXPECT_GT(frames, 1);
  EXPECT_LT(frames, 40);
  EXPECT_NEAR(far->getPositionY(), ship->getPositionY() - 16 * 100.0f / 60, 1e-3);
}

// Piece n has the scale 1 - 0.05 * n, held at 0.5 from the tenth on: the eleventh would otherwise
// get 0.45. One frame is enough, as the scale does not wait for the history to fill.
TEST_F(Ship, PiecesShrinkWithDistanceDownToHalf) {
  SpaceShip* ship = rocket();
  std::vector<Node*> pieces;
  for (int i = 0; i < 12; ++i) pieces.insert(pieces.begin(), addPiece(ship, "nr_rocket_fire.png"));
  fly(ship, 1);
  const float expected[] = {0.95f, 0.90f, 0.85f, 0.80f, 0.75f, 0.70f,
                            0.65f, 0.60f, 0.55f, 0.5f,  0.5f,  0.5f};
  for (int i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(pieces[i]->getScale(), expected[i]) << "piece " << i + 1;
}

TEST_F(Ship, AWrapJumpsThePieceAcrossAndTurnsIt) {
  SpaceShip* ship = rocket();
  fly(ship, 30);
  Node* piece = addPiece(ship, "nr_rocket_fire.png");
  fly(ship, 10);
  ship->setPosition(ship->getPositionX(), 0);  // wrapped from the top to the bottom
  ship->update(1.0f / 60);
  // The wrap frame and these seven make eight updates, so the piece is at the ship's last place
  // before the wrap, about y 167. The next frame brings it to y 0.
  fly(ship, 7);
  EXPECT_GT(piece->getPositionY(), 100);  // still before the jump
  const float before = piece->getPositionY();
  fly(ship, 1);
  EXPECT_LT(piece->getPositionY(), before - 100);  // across the field
  EXPECT_NEAR(piece->getRotation(), 180, 1e-3);    // facing the jump, downwards
}

// Opening an open shield keeps the same sprite and only repeats the sound; closing it both
// detaches the sprite and clears the ship's pointer to it.
TEST_F(Ship, TheShieldIsOnePictureAndASoundEachTime) {
  SpaceShip* ship = rocket();
  ship->openShield();
  Sprite* shield = ship->getShieldSprite();
  ASSERT_NE(shield, nullptr);
  ship->openShield();
  EXPECT_EQ(ship->getShieldSprite(), shield);
  EXPECT_EQ(shield->getParent(), ship);
  EXPECT_EQ(shield->getDisplayedOpacity(), 150);
  EXPECT_EQ(count("shell.mp3"), 2);
  ship->closeShield();
  EXPECT_FALSE(ship->getIsOpeningShield());
  EXPECT_EQ(shield->getParent(), nullptr);
  EXPECT_EQ(ship->getShieldSprite(), nullptr);
}

TEST_F(Ship, CleaningTheTrailTakesThePiecesOffTheField) {
  SpaceShip* ship = rocket();
  ship->cleanTails();  // empty: nothing happens
  Node* a = addPiece(ship, "nr_rocket_fire_tail.png");
  Node* b = addPiece(ship, "nr_rocket_fire.png");
  ship->cleanTails();
  EXPECT_TRUE(ship->getTrails().empty());
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(Ship, TheSecondLookReplacesThePicture) {
  SpaceShip* ship = rocket();
  Sprite* first = ship->getMySprite();
  ship->changeToAnotherShip();
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(ship->getMySprite()->getParent(), ship);
  EXPECT_NE(ship->getMySprite(), first);
  // Sprites made from the same file share one texture, so comparing textures tells which picture
  // is shown.
  EXPECT_EQ(ship->getMySprite()->getTexture(), Sprite::create("nr_rocket_01.png")->getTexture());
  EXPECT_NE(ship->getMySprite()->getTexture(), first->getTexture());
}

}  // namespace
