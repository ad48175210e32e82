#include "Nebula/SpaceShip.h"

#include <new>

#include "Shared/GameArt.h"
#include "Shared/QMHelper.h"
#include "engine/audio/Audio.h"

using namespace engine;

constexpr GameArt art("nebula");

namespace {
// Longer than a short string holds: made once, not at every ship.
const std::string kSmokeFile = "nr_rocket_smoke.ccbi";
const std::string kHaloFile = "nr_ufo_halo.ccbi";
const std::string kShieldPicture = "nr_rocket_shell.png";
// Room for the history of a ship with no trail (the rocket's grows with its trail).
constexpr size_t kHistoryRoom = 16;
constexpr size_t kTrailRoom = 32;
}  // namespace

SpaceShip* SpaceShip::create(SpaceShipType type) {
  SpaceShip* ship = new (std::nothrow) SpaceShip();
  if (ship && ship->init(type)) {
    ship->autorelease();
    return ship;
  }
  delete ship;
  return nullptr;
}

SpaceShip* SpaceShip::createSpare() {
  SpaceShip* ship = new (std::nothrow) SpaceShip();
  if (!ship) return nullptr;
  ship->spare = true;
  if (!ship->init(kUfoShip)) {
    delete ship;
    return nullptr;
  }
  ship->autorelease();
  return ship;
}

bool SpaceShip::init(SpaceShipType t) {
  Node::init();
  setType(t);
  initData();
  return true;
}

bool SpaceShip::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

void SpaceShip::initData() {
  positionHistory.reserve(kHistoryRoom);
  if (type == kRocketShip) {
    trails.reserve(kTrailRoom);
    // The history of a full trail at the widest spacing, and the two steps of slack.
    positionHistory.reserve((kTrailRoom + 1) * 8 + 2);
    mySprite = art.sprite("nr_rocket.png");
    addChild(mySprite);
    Node* smoke = art.sceneFile(kSmokeFile, this);
    smoke->setPosition(0, -4);
    addChild(smoke);
    direction = kStraight;
  } else {
    mySprite = art.sprite("nr_ufo.png");
    addChild(mySprite, 1);
    addChild(art.sceneFile(kHaloFile, this), 0);
    switch (spare ? 2 : QMHelper::randomIndex(3)) {
      case 0:
        direction = kTurnAnticlockwise;
        break;
      case 1:
        direction = kTurnClockwise;
        break;
      default:
        direction = kStraight;
        break;
    }
  }
  scheduleUpdate();
}

void SpaceShip::update(float dt) {
  if (trailSpacing == 0) trailSpacing = 1.0 / static_cast<double>(dt) > 45 ? 8 : 4;
  positionHistory.push_back(getPosition());
  const size_t n = positionHistory.size();
  for (size_t i = 0; i < trails.size(); ++i) {
    Node* piece = trails[i].get();
    const int k = static_cast<int>(i) + 1;
    const size_t j = static_cast<size_t>(static_cast<int>(static_cast<float>(k) * trailSpacing));
    const Vec2 old = piece->getPosition();
    const Vec2 now = positionHistory[n - 1 - (j < n ? j : 0)];  // j steps back from the newest
    piece->setPosition(now);
    piece->setRotation(QMHelper::angleWithStartAndDestinationPoints(old, now));
    double scale = 1 - 0.05 * k;
    if (scale <= 0.5) scale = 0.5;
    piece->setScale(static_cast<float>(scale));
  }
  // One entry dropped for the one added, and one more while the trail has grown shorter, so
  // that the history shrinks back by an entry a frame instead of keeping its old length.
  const float bound = static_cast<float>(trails.size() + 1) * trailSpacing;
  for (int dropped = 0; dropped < 2 && static_cast<float>(positionHistory.size()) > bound;
       ++dropped)
    positionHistory.erase(positionHistory.begin());
}

void SpaceShip::openShield() {
  if (!isOpeningShield) {
    isOpeningShield = true;
    shieldSprite = art.sprite(kShieldPicture);
    addChild(shieldSprite);
    shieldSprite->setOpacity(150);
  }
  Audio::instance().playEffect("shell.mp3");
}

void SpaceShip::closeShield() {
  isOpeningShield = false;
  if (shieldSprite) {
    shieldSprite->removeFromParent();
    shieldSprite = nullptr;
  }
}

void SpaceShip::cleanTails() {
  for (const RefPtr<Node>& piece : trails) piece->removeFromParent();
  trails.clear();
}

void SpaceShip::changeToAnotherShip() {
  if (mySprite) mySprite->removeFromParent();
  mySprite = art.sprite("nr_rocket_01.png");
  addChild(mySprite);
}
