/*
 * Runs the Nebula play scene, in which rockets steer by touch, collect gems that lengthen their
 * trails and cut ufos or a rival with those trails. The guide's last action calls startGame, which
 * turns on touches and the frame update. Each frame moves the ships, resolves contacts, cuts and
 * pickups for each player, then runs the spawn timers, the labels and the time stop. Ships and
 * gems live both in the play field and in lists here, so a removal must clear both. gameOver halts
 * the frame work, and a revive clears it again.
 */
#include "Nebula/NebulaMain.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMAlertView.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ScenePreload.h"

using namespace engine;

constexpr GameArt art("nebula");

namespace {

constexpr int kShakeTag = 0x5a4b;
// Degrees per second: at 60 frames a second a held touch turns the ship 2.5 degrees a frame, a
// full circle in 2.4 s.
constexpr float kTurnRate = 150;
// Distances between centres in the play field's space; a pair exactly this far apart does not
// count.
constexpr float kCutReach = 10;
constexpr float kBumpReach = 10;
// Room made before play for the lists that ships and gems come and go in.
constexpr size_t kShipRoom = 64, kGemRoom = 32;
// Ufos stay until a trail cuts them, so a run gathers them: the memory of this many is made
// before play.
constexpr size_t kUfoRoom = 32;
// Names longer than a short string holds, made once rather than at every event.
const std::string kGemHalo = "nr_gem_halo.ccbi";
const std::string kCoinHalo = "nr_coin_halo.ccbi";
const std::string kGemRing = "nr_coin_halo_01.ccbi";
const std::string kFirstTrailPicture = "nr_rocket_fire_tail.png";
const std::string kTrailPicture = "nr_rocket_fire.png";
const std::string kRocketHit = "nr_rocket_hit.ccbi";
const std::string kGemShell = "nr_gem_shell.png";

// A place clear of the edges by 5: x drawn first, then y.
Vec2 randomPlace(float W, float H) {
  // Two statements fix the drawing order; as two arguments of one call the order would be left to
  // the compiler.
  const float x = QMHelper::random(5, W - 5);
  const float y = QMHelper::random(5, H - 5);
  return Vec2(x, y);
}

}  // namespace

const std::vector<NLevelInfo>& NebulaMain::levelTable() {
  static const std::vector<NLevelInfo> table = {
      {2, 20, 2, 0},   {5, 23, 2, 0},   {10, 25, 3, 0},  {15, 30, 3, 0},  {20, 35, 3, 10},
      {25, 35, 2, 10}, {30, 35, 2, 20}, {35, 40, 2, 20}, {40, 40, 2, 20},
  };
  return table;
}

Scene* NebulaMain::createSceneWithDouble(bool isDouble) {
  Scene* scene = Scene::create();
  if (NebulaMain* layer = create(isDouble)) {
    layer->setParentScene(scene);
    scene->addChild(layer);
  } else {
    ELOG_ERROR("nebula", "the play layer could not be made");
  }
  return scene;
}

NebulaMain* NebulaMain::create(bool isDouble) {
  NebulaMain* layer = new (std::nothrow) NebulaMain();
  if (layer && layer->init(isDouble)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool NebulaMain::init(bool twoPlayers) {
  Layer::init();
  levels = levelTable();
  // Must come before initData, which chooses the second ship, the lives, the guide and the labels
  // by it.
  isDouble = twoPlayers;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound :
       {"coin.mp3", "rocket_bomb.mp3", "shell.mp3", "timestop.mp3", "ufo_bomb.mp3"})
    Audio::instance().preloadEffect(sound);
  preloaded->addSceneFile(PauseMenu::kFile);
  if (twoPlayers)
    preloaded->addSceneFile("endNode_double.ccbi");
  else
    ResultPanel::preload(preloaded.get(), "endNode.ccbi", {30, 20, 50});
  QMAlertView::preloadMessage(preloaded.get(),
                              QMHelper::getInstance()->localizedString("Save me?(Cost 1 heart)"));
  // The ships' halos and what pickups and hits burst into.
  for (const char* file : {"nr_ufo_halo.ccbi", "nr_ufo_hit.ccbi", "nr_coin_halo.ccbi",
                           "nr_coin_halo_01.ccbi", "nr_gem_halo.ccbi", "nr_bomb.ccbi",
                           "nr_rocket.ccbi", "nr_rocket_hit.ccbi", "nr_rocket_smoke.ccbi"})
    preloaded->addSceneFile(file);
  // The trail's pieces and the shield, first shown in play.
  for (const std::string& picture :
       {kFirstTrailPicture, kTrailPicture, std::string("nr_rocket_shell.png")})
    preloaded->addPicture(picture);
  // Room taken now keeps push_back, and the copy of ships into moving, from allocating in the
  // middle of a frame until a list outgrows it.
  for (auto* list : {&ships, &players, &moving}) list->reserve(kShipRoom);
  cutShips.reserve(kShipRoom);
  gems.reserve(kGemRoom);
  pickedGems.reserve(kGemRoom);
  prepareUfos();
  initData();
  prepareGameOver();
  return true;
}

Scene* NebulaMain::createScene() {
  Scene* scene = Scene::create();
  if (NebulaMain* layer = create()) {
    layer->setParentScene(scene);
    scene->addChild(layer);
  }
  return scene;
}

NebulaMain* NebulaMain::create() {
  NebulaMain* layer = new (std::nothrow) NebulaMain();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// Unlike init(bool), this one loads nothing ahead and leaves isDouble as it was constructed.
bool NebulaMain::init() {
  if (!Layer::init()) return false;
  // The level lookup reads this table every frame: never leave it empty.
  levels = levelTable();
  initData();
  prepareGameOver();
  return true;
}

void NebulaMain::initData() {
  const Vec2 c = VisibleArea::center();
  const float W = VisibleArea::rightX();
  const float H = VisibleArea::topY();

  Sprite* bg = art.sprite("nr_bg.png");
  bg->setPosition(c);
  QMHelper::scaleToSize(bg, Size(W, H));
  addChild(bg, 1);

  // Ships, gems, trails and effects all go into this node, so their positions can be compared
  // directly and one shake moves them together. Its content size is the range for wrapping and for
  // random places.
  playField = Node::create();
  playField->setPosition(0, 0);
  playField->setContentSize(Size(W, H));
  addChild(playField, 3);

  SpaceShip* p1 = SpaceShip::create(kRocketShip);
  playField->addChild(p1, 5);
  p1->setPosition(W / 2, H / 2);
  // Only a first value: moveShips works the speed out again from rotation and basic speed before
  // it moves the ship.
  p1->setSpeed(Vec2(0, 100));
  addShip(p1);

  if (isDouble) {
    // The two start 50 from opposite edges and head for each other: rotation 0 flies up, 180 flies
    // down.
    p1->setPosition(W / 2, 50);
    SpaceShip* p2 = SpaceShip::create(kRocketShip);
    p2->setRotation(180);
    playField->addChild(p2, 5);
    p2->setPosition(W / 2, H - 50);
    p2->changeToAnotherShip();
    p2->setSpeed(Vec2(0, 100));
    // Added second, so it is players[1], the ship of the upper half; steering and rivalCuts rely
    // on that order.
    addShip(p2);
    maxLives = 3;
  }

  // First waits only: a gem is due after 1 s and a ufo after 3 s, then each timer draws its next
  // wait at random.
  gemInterval = 1;
  pickDistance = 15;
  gemTimer = 0;
  enemyInterval = 3;
  enemyTimer = 0;
  score = 0;
  timeStopActive = false;

  if (!isDouble) {
    Sprite* guide = art.sprite("nr_guide.png");
    guide->setPosition(c);
    addChild(guide, 90);
    // Play begins when the guide has gone, after 1 + 0.5 = 1.5 s.
    guide->runAction(Sequence::create(
        {Delay::create(1), FadeOut::create(0.5f), Call::create([this] { startGame(); })}));
  } else {
    Sprite* first = art.sprite("nr_2player_guide.png");
    first->setPosition(c);
    addChild(first, 90);
    first->runAction(Sequence::create({Delay::create(1), FadeOut::create(0.5f)}));
    Sprite* second = art.sprite("nr_2player_guide_01.png");
    second->setPosition(c);
    second->setOpacity(0);
    addChild(second, 90);
    // The second guide starts to appear at 1.3 s, while the first is fading until 1.5 s; play
    // begins at 1.3 + 0.5 + 0.7 + 0.5 = 3 s.
    second->runAction(
        Sequence::create({Delay::create(1.3f), FadeIn::create(0.5f), Delay::create(0.7f),
                          FadeOut::create(0.5f), Call::create([this] { startGame(); })}));
  }

  setupInGameUIs();
}

void NebulaMain::setupInGameUIs() {
  const Vec2 c = VisibleArea::center();
  const Color4B text(27, 171, 177, 255);

  hud = Node::create();
  // Order 2 lies between the background at 1 and the play field at 3, so ships fly over the score.
  addChild(hud, 2);

  pauseButton = Button::create("nr_button_stop.png", "", "ws.ttf", 0);
  pauseButton->setPosition(isDouble ? c
                                    : Vec2(VisibleArea::rightX() - 30, VisibleArea::topY() - 30));
  hud->addChild(pauseButton);
  pauseButton->addHandler(ButtonEvent::UpInside,
                          memberHandler(this, &NebulaMain::pauseButtonTapped));
  // Shown by startGame, so the game cannot be paused from here while the guide is up.
  pauseButton->setVisible(false);

  scoreLabel = Label::create("0", "ws.ttf", 60);
  scoreLabel->setTextColor(text);
  scoreLabel->setPosition(c.x, c.y - 10);
  scoreLabel->setOpacity(150);

  levelLabel = Label::create("LEVEL 1", "ws.ttf", 30);
  levelLabel->setTextColor(text);
  levelLabel->setPosition(c.x, c.y + 55);
  levelLabel->setOpacity(150);

  if (isDouble) {
    // Hidden, yet still made: update reads the visibility of these two labels to decide whether
    // score and level are kept up, so in a two-player game the level does not rise.
    scoreLabel->setVisible(false);
    levelLabel->setVisible(false);
    livesLabelP2 = Label::create("3", "ws.ttf", 90);
    // Turned over for the player at the upper edge, and centred in that player's half, at three
    // quarters of the height.
    livesLabelP2->setRotation(180);
    livesLabelP2->setPosition(c.x, c.y / 2 + c.y);
    livesLabelP1 = Label::create("3", "ws.ttf", 90);
    livesLabelP1->setPosition(c.x, c.y / 2);
    for (Label* lives : {livesLabelP2, livesLabelP1}) {
      lives->setTextColor(text);
      lives->setOpacity(150);
      hud->addChild(lives);
    }
  }

  hud->addChild(scoreLabel);
  hud->addChild(levelLabel);
}

void NebulaMain::startGame() {
  // Until this call no frame update is scheduled, so the ships stand still behind the guide and
  // the spawn timers have not begun.
  started = true;
  setTouchMode(TouchMode::AllAtOnce);
  setTouchEnabled(true);
  scheduleUpdate();
  if (pauseButton) pauseButton->setVisible(true);
}

// Steering.

void NebulaMain::onTouchesBegan(const std::vector<Touch*>& touches) {
  if (touches.empty()) return;
  if (players.empty()) return;
  const float cx = VisibleArea::center().x;
  if (!isDouble) {
    // With several new touches in one event, the last one decides.
    const Vec2 at = touches.back()->getLocation();
    players[0]->setDirection(at.x < cx ? kTurnAnticlockwise : kTurnClockwise);
    return;
  }
  const double half = static_cast<double>(playField->getContentSize().height) / 2.0;
  for (Touch* touch : touches) {
    const Vec2 at = touch->getLocation();
    if (static_cast<double>(at.y) > half) {
      // The upper player faces the other way, so the sides swap: the screen's right half is that
      // player's left and turns the ship anticlockwise.
      if (players.size() > 1)
        players[1]->setDirection(at.x < cx ? kTurnClockwise : kTurnAnticlockwise);
    } else {
      players[0]->setDirection(at.x < cx ? kTurnAnticlockwise : kTurnClockwise);
    }
  }
}

void NebulaMain::onTouchesMoved(const std::vector<Touch*>& touches) {
  // Moving a finger does not steer; the direction is chosen on the press and kept until the lift.
  ELOG_DEBUG("nebula", "touch moved %lu", static_cast<unsigned long>(touches.size()));
}

void NebulaMain::onTouchesEnded(const std::vector<Touch*>& touches) {
  if (players.empty()) return;
  if (!isDouble) {
    // Stops the turning only: the ship flies on with the rotation it has reached.
    players[0]->setDirection(kStraight);
    return;
  }
  const double half = static_cast<double>(playField->getContentSize().height) / 2.0;
  for (Touch* touch : touches) {
    if (static_cast<double>(touch->getLocation().y) > half) {
      if (players.size() > 1) players[1]->setDirection(kStraight);
    } else {
      players[0]->setDirection(kStraight);
    }
  }
}

// The frame.

void NebulaMain::update(float dt) {
  // The update stays scheduled while the run is over, so letsSaveMe only has to clear this flag to
  // set the game going again.
  if (gameOver) return;

  // First, so that the contact tests below measure this frame's positions.
  moveShips(dt);
  if (isDouble) bumpPlayers();

  // By index, holding each: the steps below may take ships away.
  for (size_t i = 0; i < players.size(); ++i) {
    const RefPtr<SpaceShip> player = players[i];
    if (!isDouble) ufoContact(player.get());
    trailCuts(player.get());
    if (isDouble) rivalCuts(player.get());
    pickGems(player.get());
  }

  gemTimerStep(dt);
  enemyTimerStep(dt);

  if (scoreLabel->isVisible()) {
    scoreLabel->setString(formatString("%d", score));
    // At most one level a frame; a larger jump in score catches up over the next frames. With
    // score 2 at level 0 the first row's 2 is reached, level becomes 1 and the label below shows
    // LEVEL 2 in the same frame.
    if (getCurrentLevelInfo().scoreToNext <= score) ++level;
  }
  if (levelLabel->isVisible()) levelLabel->setString(formatString("LEVEL %d", level + 1));
  if (isDouble) {
    livesLabelP2->setString(formatString("%d", maxLives - deathsP2));
    livesLabelP1->setString(formatString("%d", maxLives - deathsP1));
  }

  timeStopStep(dt);
}

void NebulaMain::moveShips(float dt) {
  const float W = playField->getContentSize().width;
  const float H = playField->getContentSize().height;
  // Walks a copy, so the loop does not depend on the ships list staying unchanged.
  moving = ships;
  for (const RefPtr<SpaceShip>& ship : moving) {
    // A time stop freezes the ufos alone; rockets go on flying and steering.
    if (timeStopActive && ship->getType() != kRocketShip) continue;
    float rotation = ship->getRotation();
    if (ship->getDirection() == kTurnAnticlockwise) rotation -= kTurnRate * dt;
    if (ship->getDirection() == kTurnClockwise) rotation += kTurnRate * dt;
    ship->setRotation(rotation);
    // Rotation counts clockwise from straight up, while sine and cosine count anticlockwise from
    // the right; the added 90 and the minus before the cosine join the two. Rotation 0 gives a =
    // 90 degrees and speed (0, v), up; rotation 90 gives a = 180 degrees and (v, 0), right.
    const float a = static_cast<float>((static_cast<double>(rotation) + 90) / 180 * M_PI);
    const float v = ship->getBasicSpeed();
    ship->setSpeed(Vec2(-v * std::cos(a), v * std::sin(a)));
    Vec2 p = ship->getPosition() + ship->getSpeed() * dt;
    // A ship leaving one edge comes in exactly on the opposite one, and the overshoot is dropped:
    // x = -3 becomes W, which the next test leaves alone.
    if (p.x < 0) p.x = W;
    if (p.x > W) p.x = 0;
    if (p.y < 0) p.y = H;
    if (p.y > H) p.y = 0;
    ship->setPosition(p);
  }
  // Lets go of the ships but keeps the vector's room for the next frame.
  moving.clear();
}

void NebulaMain::bumpPlayers() {
  if (players.size() < 2) return;
  SpaceShip* p1 = players[0].get();
  SpaceShip* p2 = players[1].get();
  if (p1->getPosition().distance(p2->getPosition()) >= kBumpReach) return;
  // The burst goes 10 ahead of the first ship's origin, along its own heading, so the point passes
  // through world space into the field's.
  const Vec2 nose = playField->convertToNodeSpace(p1->convertToWorldSpace(Vec2(0, 10)));
  addEffect(kRocketHit, 6, nose, 0.8f);
  Audio::instance().playEffect("rocket_bomb.mp3");
  shake();
  // Both turn about and fly apart; a bump costs neither a life nor any trail.
  p1->setRotation(p1->getRotation() + 180);
  p2->setRotation(p2->getRotation() + 180);
}

void NebulaMain::ufoContact(SpaceShip* rocket) {
  SpaceShip* hit = nullptr;
  for (const RefPtr<SpaceShip>& ship : ships) {
    // A ufo gets tag 1 when its fade-in ends, so one that is still appearing cannot hurt the
    // rocket.
    if (ship.get() == rocket || ship->getTag() != 1) continue;
    if (ship->getPosition().distance(rocket->getPosition()) <= pickDistance) {
      // Only noted here: removeShip erases from the list being walked, so it has to wait until the
      // loop is left.
      hit = ship.get();
      break;
    }
  }
  if (!hit) return;
  Audio::instance().playEffect("rocket_bomb.mp3");
  shake();
  if (gameOver) return;
  // An open shield pays for the contact: the ufo goes, the shield closes and the run continues.
  if (rocket->getIsOpeningShield()) {
    removeShip(hit);
    rocket->closeShield();
    return;
  }
  // Set before the 0.4 s wait below, so no further frame runs and the same ufo cannot hit again
  // while the explosion plays.
  gameOver = true;
  Node* bomb = art.sceneFile("nr_bomb.ccbi", this);
  Audio::instance().playEffect("rocket_bomb.mp3");
  shake();
  playField->addChild(bomb, 6);
  bomb->setPosition(rocket->getPosition());
  rocket->setVisible(false);
  rocket->cleanTails();
  // The first loss offers a revive; once revived is set, the next loss goes straight to the
  // result.
  playField->runAction(Sequence::create({Delay::create(0.4f), Call::create([this] {
                                           if (revived)
                                             showGameOver();
                                           else
                                             askIfShouldRelife();
                                         })}));
}

void NebulaMain::trailCuts(SpaceShip* rocket) {
  // Ufos are collected first and taken away after both loops, since removing one inside would
  // upset the walk over ships.
  std::vector<SpaceShip*>& cut = cutShips;
  cut.clear();
  for (const RefPtr<Node>& piece : rocket->getTrails()) {
    for (const RefPtr<SpaceShip>& ship : ships) {
      if (ship->getTag() != 1) continue;
      if (piece->getPosition().distance(ship->getPosition()) >= kCutReach) continue;
      // Counted for each pair of piece and ufo: a ufo within reach of two pieces adds 2.
      ++score;
      addEffect("nr_ufo_hit.ccbi", 1, ship->getPosition(), 0.4f);
      Audio::instance().playEffect("ufo_bomb.mp3");
      shake();
      cut.push_back(ship.get());
    }
  }
  // The list may name a ufo more than once, and after its first removal the raw pointer may no
  // longer be valid. Only first appearances are removed: in {A, B, A} the third entry is found at
  // index 0 and skipped.
  for (size_t i = 0; i < cut.size(); ++i)
    if (std::find(cut.begin(), cut.begin() + static_cast<long>(i), cut[i]) ==
        cut.begin() + static_cast<long>(i))
      removeShip(cut[i]);
}

void NebulaMain::rivalCuts(SpaceShip* rocket) {
  SpaceShip* rival = nullptr;
  for (const RefPtr<SpaceShip>& player : players)
    if (player.get() != rocket) rival = player.get();
  // With one player left in the list there is nobody to cut.
  if (!rival) return;
  const bool rivalIsP1 = players[0].get() == rival;
  for (const RefPtr<Node>& piece : rocket->getTrails()) {
    // A hit moves the rival back to its start place, so the remaining pieces are measured against
    // the new position.
    if (piece->getPosition().distance(rival->getPosition()) >= kCutReach) continue;
    addEffect("nr_bomb.ccbi", 6, rival->getPosition(), 0.4f);
    Audio::instance().playEffect("rocket_bomb.mp3");
    shake();

    SpaceShip::Trail trail = rival->getTrails();
    // Integer division takes the half at the front of the trail, rounded down: of 5 pieces 2 go
    // and 3 stay, and a single piece stays.
    const size_t lost = trail.size() / 2;
    for (size_t i = 0; i < lost; ++i) trail[i]->removeFromParent();
    // Removing the nodes from the field is not enough; the ship's own list must lose them too, or
    // cut pieces would still count in later tests.
    rival->setTrails(SpaceShip::Trail(trail.begin() + static_cast<long>(lost), trail.end()));

    const Vec2 c = VisibleArea::center();
    if (rivalIsP1) {
      rival->setPosition(c.x, 50);
      ++deathsP1;
    } else {
      rival->setPosition(c.x, playField->getContentSize().height - 50);
      ++deathsP2;
    }
    // Checking gameOver as well lets the end panel be asked for only once, even if a later piece
    // in this loop hits again.
    if ((deathsP1 >= maxLives || deathsP2 >= maxLives) && !gameOver) {
      gameOver = true;
      showGameOverDouble();
    }
  }
}

void NebulaMain::pickGems(SpaceShip* rocket) {
  // Holds references, so a gem survives its removal from the field and from gems until its effects
  // are placed.
  std::vector<RefPtr<Node>>& picked = pickedGems;
  picked.clear();
  for (const RefPtr<Node>& gem : gems)
    if (gem->getTag() != 0 && gem->getPosition().distance(rocket->getPosition()) < pickDistance)
      picked.push_back(gem);
  for (const RefPtr<Node>& gem : picked) {
    const std::string* halo = &kGemHalo;
    // The tag is the kind plus 1, set when the fade-in ends: 1 is a coin, 2 stops time, 3 opens
    // the shield. Tag 0 was filtered out above.
    switch (gem->getTag()) {
      case 1:
        ++score;
        addTrailToSpaceShip(rocket);
        Audio::instance().playEffect("coin.mp3");
        halo = &kCoinHalo;
        break;
      case 2:
        activePauseShipsEffect();
        break;
      case 3:
        rocket->openShield();
        break;
      default:
        ELOG_WARN("nebula", "gem with unknown kind %d", gem->getTag());
        break;
    }
    Node* flash = art.sceneFile("nr_rocket.ccbi", this);
    // The flash hangs on the rocket and flies with it, while the ring below stays in the field
    // where the gem was.
    rocket->addChild(flash, 9);
    flash->runAction(Sequence::create({Delay::create(0.4f), RemoveSelf::create()}));
    Node* ring = art.sceneFile(*halo, this);
    playField->addChild(ring, 8);
    ring->runAction(Sequence::create({Delay::create(0.4f), RemoveSelf::create()}));
    ring->setScale(2.0f);
    ring->setPosition(gem->getPosition());
    gem->removeFromParent();
    gems.erase(std::remove_if(gems.begin(), gems.end(),
                              [&gem](const RefPtr<Node>& g) { return g.get() == gem.get(); }),
               gems.end());
  }
  picked.clear();
}

void NebulaMain::addTrailToSpaceShip(SpaceShip* ship) {
  // The first piece has its own picture; it must be chosen before addTrailPiece makes the list
  // non-empty.
  Sprite* piece = art.sprite(ship->getTrails().empty() ? kFirstTrailPicture : kTrailPicture);
  // A child of the field, not of the ship, below the rockets' order 5: its position is then in the
  // same space as the ships that trailCuts measures it against.
  playField->addChild(piece, 1);
  ship->addTrailPiece(piece);
}

// Levels, spawning and time stop.

NLevelInfo NebulaMain::getCurrentLevelInfo() const {
  const std::vector<NLevelInfo>& table = levels.empty() ? levelTable() : levels;
  const int count = static_cast<int>(table.size());
  if (level >= 0 && level < count) return table[static_cast<size_t>(level)];
  NLevelInfo row = table.back();
  // Past the table each level needs 10 points more, with the last row's other limits. With 9 rows
  // ending at 40, level 9 gives (9 - 9 + 1) * 10 + 40 = 50 and level 10 gives 60.
  if (level >= count) row.scoreToNext = (level - count + 1) * 10 + table.back().scoreToNext;
  return row;
}

void NebulaMain::gemTimerStep(float dt) {
  gemTimer += dt;
  if (gemTimer < gemInterval) return;
  gemInterval = QMHelper::random(3, 6);
  // The timer starts over even when the field is full, so a place that comes free waits for the
  // next round.
  gemTimer = 0;
  if (static_cast<int>(gems.size()) < getCurrentLevelInfo().maxGems) randomGenerateGen();
}

void NebulaMain::enemyTimerStep(float dt) {
  enemyTimer += dt;
  // No ufos come in a two-player game; there the trails threaten the rival instead.
  if (enemyTimer < enemyInterval || isDouble) return;
  // Ufos come faster while fewer than 15 ships are out. The count includes the rocket, so a
  // maxShips of 20 means at most 19 ufos beside it.
  enemyInterval = ships.size() < 15 ? QMHelper::random(1, 3) : QMHelper::random(3, 6);
  enemyTimer = 0;
  if (static_cast<int>(ships.size()) < getCurrentLevelInfo().maxShips) randomGenerateEnemy();
}

void NebulaMain::randomGenerateGen() {
  const float W = playField->getContentSize().width;
  const float H = playField->getContentSize().height;
  const Vec2 at = randomPlace(W, H);
  // Two-player games get coins only. Otherwise a draw below 8 is a coin, 8 the time stop and
  // anything above the shield.
  const int d = isDouble ? 0 : QMHelper::randomIndex(10);

  Node* holder = Node::create();
  Sprite* picture = nullptr;
  int kind = 0;
  if (d < 8) {
    picture = art.sprite("nr_coin.png");
  } else {
    kind = d == 8 ? 1 : 2;
    picture = art.sprite(kind == 1 ? "nr_gem_02.png" : "nr_gem_01.png");
    Sprite* shell = art.sprite(kGemShell);
    const Size size = picture->getContentSize();
    shell->setPosition(size.width / 2, size.height / 2);
    picture->addChild(shell);
  }
  holder->setOpacity(0);
  // Passes the holder's opacity on to the picture and halo, so that one fade shows all of them.
  holder->setCascadeOpacity(true);
  holder->setPosition(at);
  gems.push_back(holder);

  Node* halo = art.sceneFile(kGemRing, this);
  holder->addChild(picture);
  holder->addChild(halo);
  playField->addChild(holder, 0);

  holder->runAction(Sequence::create({EaseIn::create(FadeIn::create(1), 2),
                                      Call::create([holder, kind] { holder->setTag(kind + 1); })}));
  // Tag 0 marks a gem still fading in, which pickGems leaves alone; the call at the end of the
  // fade replaces it with the kind plus 1.
  holder->setTag(0);
}

void NebulaMain::prepareUfos() {
  // Each as a spawn makes it (its ship, picture, halo, fade-in and the lists they join), all at
  // once, then let go: they leave their memory in the pools when the frame ends.
  std::vector<RefPtr<SpaceShip>> spares;
  spares.reserve(kUfoRoom);
  for (size_t i = 0; i < kUfoRoom; ++i) {
    SpaceShip* ufo = SpaceShip::createSpare();
    if (!ufo) break;
    // The same chain of actions as a real spawn, with an empty call at its end, so that the memory
    // made matches what play will ask for.
    ufo->runAction(Sequence::create({EaseIn::create(FadeIn::create(1), 2), Call::create([] {})}));
    spares.push_back(ufo);
  }
  // The spares are not put into the field here, so no removal from it would end their actions; it
  // is done by hand.
  for (const RefPtr<SpaceShip>& ufo : spares) ufo->cleanup();
}

void NebulaMain::randomGenerateEnemy() {
  const float W = playField->getContentSize().width;
  const float H = playField->getContentSize().height;
  const Vec2 at = randomPlace(W, H);
  SpaceShip* ufo = SpaceShip::create(kUfoShip);
  if (!ufo) return;
  const float extra = getCurrentLevelInfo().extraSpeedMax;
  // With extraSpeedMax 20 and a draw of 0.5 the ufo flies 10 faster than its base; levels with 0
  // keep the base speed.
  if (extra > 0)
    ufo->setBasicSpeed(ufo->getBasicSpeed() + static_cast<float>(QMHelper::random01() * extra));
  ufo->setCascadeOpacity(true);
  ufo->setSpeed(Vec2(0, 100));
  playField->addChild(ufo, 1);
  ufo->setPosition(at);
  ufo->setRotation(QMHelper::random(0, 360));
  ufo->setOpacity(0);
  addShip(ufo);
  // During the fade the ufo already moves and counts towards maxShips, but contacts and trails
  // pass it by until the call gives it tag 1.
  ufo->runAction(Sequence::create(
      {EaseIn::create(FadeIn::create(1), 2), Call::create([ufo] { ufo->setTag(1); })}));
}

void NebulaMain::activePauseShipsEffect() {
  if (timeStopActive) {
    // A second pickup lengthens the running stop. With 2 of 3 s gone the duration becomes 6, so 4
    // s are left and the bar climbs from a third to two thirds.
    timeStopDuration += 3;
    return;
  }
  Audio::instance().playEffect("timestop.mp3");
  // Made at the first time stop and used again for later ones.
  if (!timeStopBar) {
    timeStopBar = ProgressTimer::create(art.sprite("nr_jindutiao.png"));
    timeStopBar->setType(ProgressTimer::Type::Radial);
    timeStopBar->setPosition(VisibleArea::center());
    timeStopBar->setOpacity(0);
    hud->addChild(timeStopBar, 0);
  }
  // Ends a fade-out that may still be running from the last stop, which would otherwise fight the
  // new fade-in.
  timeStopBar->stopAllActions();
  timeStopBar->runAction(FadeIn::create(0.3f));
  timeStopActive = true;
  timeStopDuration = 3;
  timeStopElapsed = 0;
}

void NebulaMain::timeStopStep(float dt) {
  if (!timeStopActive) return;
  timeStopElapsed += dt;
  // Shows the share of time left: 0.75 s into a stop of 3 s gives 75.
  if (timeStopBar) timeStopBar->setPercentage((1 - timeStopElapsed / timeStopDuration) * 100);
  if (timeStopElapsed > timeStopDuration) {
    timeStopElapsed = 0;
    timeStopActive = false;
    if (timeStopBar) {
      timeStopBar->stopAllActions();
      timeStopBar->runAction(FadeOut::create(0.3f));
    }
  }
}

// Helpers.

void NebulaMain::addShip(SpaceShip* ship) {
  ships.push_back(ship);
  // Rockets stand in both lists. Their order here is the order of adding, and index 0 is the first
  // player.
  if (ship->getType() == kRocketShip) players.push_back(ship);
}

void NebulaMain::removeShip(SpaceShip* ship) {
  // The field and the lists may hold the last references; this one keeps the ship alive until both
  // lists are done. A caller's raw pointer may be dead after the return.
  RefPtr<SpaceShip> keep(ship);
  ship->removeFromParent();
  auto same = [ship](const RefPtr<SpaceShip>& s) { return s.get() == ship; };
  ships.erase(std::remove_if(ships.begin(), ships.end(), same), ships.end());
  players.erase(std::remove_if(players.begin(), players.end(), same), players.end());
}

Node* NebulaMain::addEffect(const std::string& file, int z, const Vec2& at, float wait) {
  Node* effect = art.sceneFile(file, this);
  playField->addChild(effect, z);
  effect->setPosition(at);
  // The effect takes itself out of the field after wait seconds, so callers can ignore the
  // returned node.
  effect->runAction(Sequence::create({Delay::create(wait), RemoveSelf::create()}));
  return effect;
}

void NebulaMain::shake() {
  // A shake puts the field back where it started; stopping the one still running first keeps
  // overlapping shakes from leaving the field off its place.
  playField->stopActionByTag(kShakeTag);
  playField->setPosition(0, 0);
  ShakeAction* shaking = ShakeAction::create(0.2f, 5);
  shaking->setTag(kShakeTag);
  playField->runAction(shaking);
}

// The revive offer.

void NebulaMain::askIfShouldRelife() {
  QMAlertView* box = QMAlertView::createWithMessage(
      QMHelper::getInstance()->localizedString("Save me?(Cost 1 heart)"), true,
      [this](Ref* sender) { letsSaveMe(sender); }, [this](Ref* sender) { dontSaveMe(sender); });
  if (!box) {
    ELOG_ERROR("nebula", "the revive offer could not be made; the run ends");
    // Without the box nothing would call letsSaveMe or dontSaveMe, and the game would stand still
    // with gameOver set.
    showGameOver();
    return;
  }
  box->showInNode(this);
}

void NebulaMain::letsSaveMe(Ref*) {
  // Allows one revive a run: ufoContact reads this flag at the next loss.
  revived = true;
  QMHelper::getInstance()->changeTimesRemainToPlayByValue(-1);
  gameOver = false;
  if (players.empty()) return;
  SpaceShip* rocket = players[0].get();
  rocket->setVisible(true);
  // Ufos stay where they are during a revive, so the shield covers the first contact after it.
  // Score and level are kept; the trail is cleared.
  rocket->openShield();
  rocket->setPosition(VisibleArea::center().x, 50);
  rocket->setRotation(0);
  rocket->cleanTails();
}

void NebulaMain::dontSaveMe(Ref*) { showGameOver(); }

bool NebulaMain::onContactBegin(Node* a, Node* b) {
  (void)a;
  (void)b;
  // Changes no game state: the hits that matter are found by distance in the frame update.
  ELOG("nebula", "contact!!!!");
  return true;
}
