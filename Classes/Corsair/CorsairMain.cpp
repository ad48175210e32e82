/*
 * Runs the sailing game's scene: a ship circles a planet while waves of pieces fall towards its
 * centre. init builds the title, planet, HUD and spares; the first tap clears the title and leads
 * through an intro or guide to startPlay, which starts the one-second wave timer. Touches set
 * speed and direction, touchingUpdate turns the pivot that carries the ship, and update compares
 * world positions each frame to award coins, sink boxes or take a heart. Spares enter and leave
 * play by gaining and losing a parent, so add a taken one before the next take.
 */
#include "Corsair/CorsairMain.h"

#include <algorithm>
#include <new>

#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMHelper.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr const char* kTag = "corsair";
constexpr GameArt art(kTag);

// The timeline bursts play on load and waves run, named once (longer than a short string holds).
const std::string kDefaultTimeline = "Default Timeline";
const std::string kWaveTimer = "updateCurrentGameSubRounds";
const std::string kSpareTimer = "makeSpares";

// How many of each an event may show at once before play makes another.
constexpr size_t kBooms = 16;
constexpr size_t kShipBooms = 2;
constexpr size_t kCoins = 30;
constexpr int kPopups = 4;
constexpr size_t kBoxes = 4;
constexpr int kBanners = 1;
// Two copies of a file let the same wave be drawn again while its first copy is still on the
// layer.
constexpr size_t kWavesOfAFile = 2;
// Spares made in a frame until all are.
constexpr int kSparesAFrame = 4;
// What comes onto the layer over play besides the spares and a falling heart per heart: the
// pause menu's dimmer and menu, the end panel's dimmer and panel.
constexpr size_t kOverlays = 4;

// A coin piece is told from a shell by its picture's size alone.
bool isCoin(Node* piece) {
  const Size s = piece->getContentSize();
  // Both numbers are exact as floats, so equality holds while the picture keeps this size. Coin
  // art of another size would make update treat the piece as a shell that costs a heart.
  return s.width == 17.5f && s.height == 17.0f;
}

// The button on a picture, bound to the handler for a touch that ends inside it.
Button* button(const std::string& picture, Button::Handler handler) {
  Button* b = Button::create(picture);
  b->addHandler(ButtonEvent::UpInside, std::move(handler));
  return b;
}

// Every file a wave comes from, once.
const std::vector<std::string>& allWaveFiles();

}  // namespace

// Indexed by round, wrapping after the last row. A name containing "noA" is moved by startWave
// piece by piece; the others run their own timeline, so the name decides how a wave behaves.
const std::vector<std::vector<std::string>> CorsairMain::waveLists = {
    {"test_m_01.ccbi", "test_m_02.ccbi", "test_m_03.ccbi", "test_m_04.ccbi"},
    {"test_m_03.ccbi", "test_m_04.ccbi", "test_m_05_noA.ccbi", "test_m_06_noA.ccbi"},
    {"test_m_07_noA_hori.ccbi", "test_m_08_noA.ccbi", "test_m_09_noA.ccbi", "test_m_01_gold.ccbi"},
    {"test_m_04.ccbi", "test_m_05_noA.ccbi", "test_m_08_noA.ccbi"},
    {"test_m_08_noA.ccbi", "test_m_01.ccbi", "test_m_02.ccbi", "test_m_03.ccbi", "test_m_04.ccbi"},
    {"test_m_04.ccbi", "test_m_03_gold.ccbi", "test_m_01_gold.ccbi"},
    {"test_m_03.ccbi", "test_m_013_noA.ccbi"},
    {"test_m_05_noA.ccbi", "test_m_05_noA_gold.ccbi", "test_m_02.ccbi"},
    {"test_m_05_noA.ccbi", "test_m_010_noA.ccbi", "test_m_04_gold.ccbi"},
    {"test_m_03_gold.ccbi", "test_m_010_noA.ccbi", "test_m_012_noA.ccbi"},
    {"test_m_013_noA.ccbi", "test_m_01_gold.ccbi"},
};

const std::vector<std::string> CorsairMain::goldList = {
    "test_m_04_gold.ccbi", "test_m_01_gold.ccbi", "test_m_03_gold.ccbi", "test_m_06_noA.ccbi",
    "test_m_05_noA_gold.ccbi"};

namespace {
const std::vector<std::string>& allWaveFiles() {
  // Built at the first call and kept, so the returned reference stays valid and makeSomeSpares can
  // walk it by index over many frames.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> all = CorsairMain::goldList;
    for (const std::vector<std::string>& list : CorsairMain::waveLists)
      all.insert(all.end(), list.begin(), list.end());
    // unique drops only equal neighbours, so the names must be sorted first. A file listed in
    // several rounds then counts once for the spares.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }();
  return files;
}
}  // namespace

Scene* CorsairMain::createScene() {
  Scene* scene = Scene::create();
  // If the layer cannot be made the caller still gets a scene, only an empty one.
  if (CorsairMain* layer = create()) scene->addChild(layer);
  return scene;
}

CorsairMain* CorsairMain::create() {
  CorsairMain* layer = new (std::nothrow) CorsairMain();
  // Both a failed allocation and a failed init end in the delete below, which does nothing on
  // null.
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool CorsairMain::init() {
  if (!Layer::init()) return false;
  // Comes before the nodes are built, so the loading falls inside the scene's creation and not in
  // play.
  preloadPlay();
  impactSoundGap = 0;
  sailingSoundId = 0;
  addBackdrop();
  addTitle();
  setTouchMode(TouchMode::AllAtOnce);
  setTouchEnabled(true);
  scheduleUpdate();
  // The turning step runs from the start: it turns nothing until a sailing touch gives the ship
  // speed, and its timer is made with the scene rather than at the first touch.
  schedule(
      "touchingUpdate", [this](float dt) { touchingUpdate(dt); }, 0);
  const ShipInfo info = equippedShip();
  // In degrees per second: a speed factor of 1.2 gives 108.
  maxSpeed = 90 * info.speedFactor;
  // Must be set before addHearts, which prints the number, and before makeSpares, which reserves
  // layer room by it. A ship listed with no hearts still starts with one.
  hearts = std::max(1, info.hp);
  speed = 0;
  round = 0;
  wave = 0;
  gameOver = started = invincible = titleDismissed = false;
  addHearts();
  addButtons();
  addPlanet(info.previewCcbi);
  addScoreHud();
  addCoinBank();
  // Runs after the title, planet and HUD are on the layer, because it adds its room to the number
  // of children already there.
  makeSpares();
  prepareGameOver();
  return true;
}

// Free means without a parent. The pool keeps its own reference, so a spare that removes itself
// from the layer lives on and becomes free again with no further bookkeeping.
void CorsairMain::Spares::eachFree(const std::function<void(Node*)>& f) const {
  for (const RefPtr<Node>& n : nodes)
    if (!n->getParent()) f(n.get());
}

// Taking does not mark the spare: it stays free until it is added to a parent, and a second take
// before that returns the same node.
Node* CorsairMain::Spares::take() const {
  for (const RefPtr<Node>& n : nodes)
    if (!n->getParent()) return n.get();
  // Null tells the caller to make a new one and keep it in the pool.
  return nullptr;
}

void CorsairMain::makeSpares() {
  // Labels made at their longest, so their glyph storage never grows in play.
  for (int i = 0; i < kPopups; ++i)
    popups.keep(Label::create(formatString("+%d", std::max(coinAward(100), boxAward(100))),
                              "ws.ttf", 20, Size::ZERO, TextHAlign::Center));
  // "ROUND 100" is longer than the banner text of any round before the hundredth.
  for (int i = 0; i < kBanners; ++i) banners.keep(Label::create("ROUND 100", "ws.ttf", 40));
  // Room for the lists that change in play, so their usual growth needs no new memory.
  waves.reserve(16);
  boxes.reserve(16);
  standing.reserve(16);
  // Room on the layer for every spare and kept wave out at once (the title's nodes, which leave
  // at the first tap, cover the intro's).
  reserveChildren(getChildrenCount() + kBooms + kShipBooms + kCoins + kPopups + kBanners + kBoxes +
                  allWaveFiles().size() * kWavesOfAFile + size_t(hearts) + kOverlays);
  // The rest a few a frame from the second frame on, so that a scene built in a tap's frame (the
  // replay) stays quick; an event before its spare is made makes its own.
  schedule(
      kSpareTimer,
      [this](float) {
        // Not in the scene's first frame, its busiest.
        if (sparesWaited && makeSomeSpares()) unschedule(kSpareTimer);
        // The first tick only sets this flag; making begins on the second.
        sparesWaited = true;
      },
      0);
}

bool CorsairMain::makeSomeSpares() {
  const std::vector<std::string>& waveFiles = allWaveFiles();
  // Each turn of the loop handles one spare. The full set is 16 + 2 + 30 + 4 = 52, plus two copies
  // of 16 wave files = 32, so 84 spares take 21 frames at 4 a frame and the next call warms them.
  for (int budget = kSparesAFrame; budget > 0; --budget) {
    if (booms.size() < kBooms) {
      booms.keep(makeBoom("cr_boom.ccbi", 55));
    } else if (shipBooms.size() < kShipBooms) {
      shipBooms.keep(makeBoom("cr_shipboom.ccbi", 92));
    } else if (coins.size() < kCoins) {
      coins.keep(art.sprite("cr_coin.png"));
    } else if (boxSpares.size() < kBoxes) {
      boxSpares.keep(makeBox());
    } else if (spareWaveFile < waveFiles.size()) {
      const std::string& file = waveFiles[spareWaveFile];
      // Play may already have made copies of this file through takeWave, so the count is checked
      // before making and again before moving to the next file.
      if (waveSpares[file].size() < kWavesOfAFile) makeWave(file);
      if (waveSpares[file].size() >= kWavesOfAFile) ++spareWaveFile;
    } else {
      warmSpares();
      // True makes the timer unschedule itself; warming must happen once, after the last spare
      // exists.
      return true;
    }
  }
  return false;
}

void CorsairMain::warmSpares() {
  // Each free one's actions made once and dropped, so that the memory of a busy moment's
  // actions is kept from now on.
  booms.eachFree([this](Node* n) { endBurst(n); });
  // Only free spares are warmed. One in play would get a second set of actions and then lose its
  // real ones to the stop below, and a ship burst stopped that way would never end the invincible
  // time.
  shipBooms.eachFree([this](Node* n) { endShipBurst(n); });
  // A share of 0 keeps this rehearsal from counting for the score.
  coins.eachFree([this](Node* n) { flyCoin(n, Vec2::ZERO, 0, 0.5f, 0); });
  popups.eachFree([this](Node* n) { popUp(n); });
  banners.eachFree([this](Node* n) { bannerIn(n); });
  for (Spares* spares : {&booms, &shipBooms, &coins, &popups, &banners})
    spares->eachFree([](Node* n) { n->stopAllActions(); });
  // Room for every spare and every kept wave's pieces to run actions at once.
  size_t targets = 0;
  for (Spares* spares : {&booms, &shipBooms, &coins, &popups, &banners, &boxSpares})
    targets += spares->size();
  // A wave needs one target for its root, which carries the life timer, and one for each piece: a
  // wave of 12 pieces adds 13.
  for (const auto& file : waveSpares)
    for (const WaveSpare& w : file.second) targets += 1 + w.pieces.size();
  ActionManager::instance().reserveTargets(targets);
}

// The holder is meant to sit at the planet's centre with the burst height units above it. Turning
// the holder then swings the burst round the planet, and burstAt needs only an angle to place it.
Node* CorsairMain::makeBoom(const char* file, float height) {
  Node* holder = Node::create();
  Node* boom = art.sceneFile(file, this);
  boom->setPosition(0, height);
  holder->addChild(boom);
  return holder;
}

// The returned reference points into the file's vector and is good only until another copy of the
// same file is made.
CorsairMain::WaveSpare& CorsairMain::makeWave(const std::string& file) {
  std::vector<WaveSpare>& spares = waveSpares[file];
  spares.emplace_back();
  WaveSpare& w = spares.back();
  w.root = art.sceneFile(file, this);
  // The root's tag is stored because startWave later overwrites it with the dead mark.
  w.tag = w.root->getTag();
  // Records how the file placed each direct child. Play moves, scales, hides and retags pieces,
  // and takeWave puts these values back; a property that play starts to change must be added here
  // and there.
  for (Node* piece : w.root->getChildren())
    w.pieces.push_back({piece->getPosition(), piece->getScaleX(), piece->getScaleY(),
                        piece->getRotation(), piece->getOpacity(), piece->isVisible(),
                        piece->getTag()});
  // The timeline of a wave that runs one started once (and stopped), so that a start in play
  // finds its actions made.
  AnimationManager* anim = GameArt::animation(w.root.get());
  // Files with "noA" are skipped because startWave moves their pieces itself.
  if (anim && file.find("noA") == std::string::npos && anim->hasTimeline(kDefaultTimeline)) {
    anim->runTimeline(kDefaultTimeline);
    anim->stopAll();
  }
  return w;
}

// Hands out a wave looking as if freshly loaded. It uses the first copy without a parent and makes
// one when both are out or none exists yet; the caller must add it to the layer.
Node* CorsairMain::takeWave(const std::string& file) {
  WaveSpare* w = nullptr;
  auto found = waveSpares.find(file);
  if (found != waveSpares.end())
    for (WaveSpare& spare : found->second)
      if (!spare.root->getParent()) {
        w = &spare;
        break;
      }
  if (!w) w = &makeWave(file);
  Node* root = w->root.get();
  // Without this a reused root would still carry the dead mark and be swept away at the next timer
  // tick.
  root->setTag(w->tag);
  // The timeline and the pieces' own actions are stopped before the look is restored, as either
  // would go on changing the values just written.
  if (AnimationManager* anim = GameArt::animation(root)) anim->stopAll();
  // The shorter of the two counts guards against a piece added or removed since the look was
  // recorded.
  const size_t n = std::min(w->pieces.size(), root->getChildrenCount());
  for (size_t i = 0; i < n; ++i) {
    Node* piece = root->getChildAt(i);
    const Look& look = w->pieces[i];
    piece->stopAllActions();
    piece->setPosition(look.at);
    piece->setScale(look.scaleX, look.scaleY);
    piece->setRotation(look.rotation);
    piece->setOpacity(look.opacity);
    piece->setVisible(look.visible);
    piece->setTag(look.tag);
  }
  return root;
}

// Builds a holder turning about the planet's centre with the box 45 above it. The picture's place
// and opacity are noted before the trial sinking changes them; they are shared by all boxes, since
// they come from the same file.
Node* CorsairMain::makeBox() {
  Node* holder = Node::create();
  Node* box = art.sceneFile("cr_earth_box.ccbi", this);
  box->setPosition(0, 45);
  holder->addChild(box);
  if (Node* picture = box->getChildAt(0)) {
    boxPictureAt = picture->getPosition();
    boxPictureOpacity = picture->getOpacity();
  }
  // Sunk once (and stopped), so that a sinking in play finds its actions made.
  if (art.runTimeline(box, "down")) riseBox(holder);
  return holder;
}

void CorsairMain::riseBox(Node* holder) {
  // A sunk box rises as its file placed it.
  Node* box = holder->getChildAt(0);
  if (!box) return;
  // Stopped first, or a running "down" would pull the picture back under.
  if (AnimationManager* anim = GameArt::animation(box)) anim->stopAll();
  if (Node* picture = box->getChildAt(0)) {
    picture->setPosition(boxPictureAt);
    picture->setOpacity(boxPictureOpacity);
  }
}

void CorsairMain::preloadPlay() {
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"boom.mp3", "coin.mp3", "drop.mp3", "drop_water.mp3", "fail.mp3",
                            "sailing.mp3", "start.mp3"})
    Audio::instance().preloadEffect(sound);
  preloaded->addSceneFile(PauseMenu::kFile);
  // The end panel, its labels in the device's font, the round banner and the coins' points.
  preloaded->addSceneFile(QMHelper::convertToLocalFile("endNode.ccbi"));
  // Text is loaded with the same font and size the labels use later, since glyphs belong to one
  // font at one size.
  QMHelper* helper = QMHelper::getInstance();
  preloaded->addText(font(), 30, helper->localizedString("BEST %d"));
  preloaded->addText(font(), 20, helper->localizedString("Total %d"));
  preloaded->addText("ws.ttf", 40, "ROUND ");
  preloaded->addText("ws.ttf", 20, "+");
  // Every wave, and the bursts of a hit.
  for (const std::vector<std::string>& list : waveLists)
    for (const std::string& file : list) preloaded->addSceneFile(file);
  for (const std::string& file : goldList) preloaded->addSceneFile(file);
  for (const char* file : {"cr_genera.ccbi", "cr_captain.ccbi", "cr_boom.ccbi", "cr_shipboom.ccbi",
                           "cr_earth_box.ccbi"})
    preloaded->addSceneFile(file);
}

// The z values stack the scene: sky at 1 and sun and moon at 2, then the planet's parts from 3 to
// 9, with the ship's pivot at 4 between them.
void CorsairMain::addBackdrop() {
  const Vec2 c = VisibleArea::center();
  Node* bg = art.sceneFile("cr_bg_change.ccbi", this);
  bg->setPosition(c);
  bg->setScale(1.2f);
  addChild(bg, 1);
  Node* sunMoon = art.sceneFile("cr_sunmoon.ccbi", this);
  sunMoon->setPosition(c);
  addChild(sunMoon, 2);
}

void CorsairMain::addTitle() {
  const Vec2 c = VisibleArea::center();
  logoBackground = art.sprite("cr_logo_bg.png");
  logoBackground->setPosition(c);
  logoBackground->setScale(1.2f);
  addChild(logoBackground, 20);
  logo = art.sprite(QMHelper::convertToLocalFile("cr_logo.png"));
  logo->setPosition(c.x, c.y - 30);
  // Starts at nothing so that the ease below can pop it up past full size and back.
  logo->setScale(0);
  addChild(logo, 20);
  logo->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)));
}

ShipInfo CorsairMain::equippedShip() const {
  // An index the catalogue does not hold falls back to the starting ship.
  const int index = Settings::instance().getInt(StoreKeys::kCorsairShip, 0);
  const std::vector<ShipInfo> ships = QMHelper::getInstance()->getAllShipInfos();
  ShipInfo info;
  // Set before the catalogue is read, so an empty catalogue still yields a ship to load.
  info.previewCcbi = "cr_ship01.ccbi";
  if (index >= 0 && index < static_cast<int>(ships.size())) {
    info = ships[index];
  } else {
    ELOG_ERROR(kTag, "sIndex %d is not in the ship catalogue of %zu; the first ship sails", index,
               ships.size());
    // With an index of 7 in a catalogue of 5, entry 0 is used; the defaults stay only when there
    // is no entry at all.
    if (!ships.empty()) info = ships[0];
  }
  return info;
}

void CorsairMain::addHearts() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  heartIcon = art.sprite("cr_ui_heart.png");
  heartIcon->setPosition(c.x - 10, top - 30);
  // Icon and label wait on the layer unseen until startPlay fades them in.
  heartIcon->setOpacity(0);
  addChild(heartIcon, 15);
  heartLabel = Label::create(formatString("x%d", hearts), "ws.ttf", 30);
  heartLabel->setTextColor(Color4B(255, 255, 255, 255));
  heartLabel->setPosition(c.x + 18, top - 30);
  heartLabel->setOpacity(0);
  addChild(heartLabel, 14);
}

void CorsairMain::addButtons() {
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();
  // Turns a member function into the handler a button takes, bound to this layer.
  auto bind = [this](void (CorsairMain::*handler)(Ref*, ButtonEvent)) {
    return memberHandler(this, handler);
  };
  shipYardButton = button(QMHelper::convertToLocalFile("cr_button_shipyard.png"),
                          bind(&CorsairMain::gotoShipYard));
  shipYardButton->setPosition(right - 30, top - 30);
  addChild(shipYardButton, 40);
  settingsButton = button(QMHelper::convertToLocalFile("cr_button_setting.png"),
                          bind(&CorsairMain::pauseButtonTapped));
  settingsButton->setPosition(30, top - 30);
  addChild(settingsButton, 40);
  facebookButton = button("cr_button_facebook.png", bind(&CorsairMain::shareThisApp));
  facebookButton->setPosition(right - 30, 80);
  addChild(facebookButton, 40);
  moreGamesButton = button(QMHelper::convertToLocalFile("cr_button_moregame.png"),
                           bind(&CorsairMain::moreAppsTapped));
  moreGamesButton->setPosition(30, 80);
  addChild(moreGamesButton, 40);
  // Shares its handler with the title's settings button. It sits almost where the shipyard button
  // is, so it stays invisible until play starts and the title is gone.
  stopButton = button("cr_button_stop.png", bind(&CorsairMain::pauseButtonTapped));
  stopButton->setPosition(right - 20, top - 28);
  stopButton->setVisible(false);
  addChild(stopButton, 18);
}

void CorsairMain::addPlanet(const std::string& shipFile) {
  const Vec2 c = VisibleArea::center();
  planetMotion = art.sceneFile("cr_earthmove.ccbi", this);
  planetMotion->setPosition(c);
  addChild(planetMotion, 3);
  planetMotionFront = art.sceneFile("cr_earthmove01.ccbi", this);
  planetMotionFront->setPosition(c);
  addChild(planetMotionFront, 7);
  planetShadow = art.sceneFile("cr_earth_shadow.ccbi", this);
  planetShadow->setPosition(c);
  addChild(planetShadow, 8);
  planetLand = art.sprite("cr_earth_land.png");
  planetLand->setPosition(c);
  addChild(planetLand, 9);
  planetSprite = art.sprite("cr_earth.png");
  planetSprite->setPosition(c);

  // The pivot turns about c, carrying the ship above the rim.
  pivot = Node::create();
  pivot->setContentSize(planetSprite->getContentSize());
  pivot->setPosition(planetSprite->getPosition());
  addChild(pivot, 4);
  ship = art.sceneFile(shipFile, this);
  const float ph = pivot->getContentSize().height;
  const float sh = ship->getContentSize().height;
  // Half of each height plus a gap of 8 puts the ship just clear of the rim: a planet 140 high and
  // a ship 40 high give 70 + 20 + 8 = 98 from the pivot.
  ship->setPosition(0, ph / 2 + sh / 2 + 8);
  pivot->addChild(ship);
  // The sailing touches' timelines made now, so that the first touch of play takes no memory.
  if (AnimationManager* anim = GameArt::animation(ship))
    for (const char* name : {"go", "stop"})
      if (anim->hasTimeline(name)) anim->prepareTimeline(name);
}

void CorsairMain::addScoreHud() {
  const float top = VisibleArea::topY();
  score = 0;
  scoreCoinIcon = art.sprite("cr_ui_coin.png");
  scoreCoinIcon->setPosition(20, top - 30);
  scoreCoinIcon->setOpacity(0);
  addChild(scoreCoinIcon, 10);
  // Four digits from the start, the same form paddedScore gives for zero.
  scoreLabel = Label::create("0000", "ws.ttf", 20);
  // Anchored at its left edge, so a longer score grows away from the coin icon.
  scoreLabel->setAnchor(Vec2(0, 0.5f));
  scoreLabel->setHorizontalAlignment(TextHAlign::Left);
  scoreLabel->setTextColor(Color4B(255, 255, 255, 255));
  scoreLabel->setPosition(35, top - 33);
  scoreLabel->setOpacity(0);
  addChild(scoreLabel, 10);
}

void CorsairMain::addCoinBank() {
  // The coin bank on the title.
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const int bank = Settings::instance().getInt(StoreKeys::kCorsairMoney, 0);
  coinTotalLabel = Label::create(formatString("%d", bank), "ws.ttf", 20);
  coinTotalLabel->setTextColor(Color4B(255, 255, 255, 255));
  coinTotalLabel->setPosition(c.x + 13, top - 33);
  addChild(coinTotalLabel, 40);
  coinTotalIcon = art.sprite("cr_ui_coin.png");
  // Needs the label's width, so the label is made first: a text 40 wide puts the icon 23 left of
  // centre.
  coinTotalIcon->setPosition(c.x - coinTotalLabel->getContentSize().width / 2 - 3, top - 33);
  addChild(coinTotalIcon, 40);
}

// Touches -------------------------------------------------------------------------------------

void CorsairMain::onTouchesBegan(const std::vector<Touch*>& touches) {
  ELOG(kTag, "touch began %lu", static_cast<unsigned long>(touches.size()));
  if (touches.empty()) return;
  // The newest finger takes over the steering; remembering its id lets the end handlers ignore the
  // lift of an older one.
  Touch* last = touches.back();
  activeTouch = last->getId();
  onTouchBegan(last);
}

void CorsairMain::onTouchesMoved(const std::vector<Touch*>& touches) {
  ELOG(kTag, "touch moved %lu", static_cast<unsigned long>(touches.size()));
}

void CorsairMain::onTouchesEnded(const std::vector<Touch*>& touches) {
  for (Touch* t : touches) {
    // Only the finger that steers stops the ship. Lifting another one leaves speed and sound as
    // they are.
    if (t->getId() == activeTouch) {
      onTouchEnded(t);
      break;
    }
  }
  ELOG(kTag, "touch ended %lu", static_cast<unsigned long>(touches.size()));
}

// A touch taken away by the system counts as a lift, or the ship would sail on and its sound keep
// looping.
void CorsairMain::onTouchesCancelled(const std::vector<Touch*>& touches) {
  for (Touch* t : touches) {
    if (t->getId() == activeTouch) {
      onTouchEnded(t);
      break;
    }
  }
}

// The left half of the screen sets direction, which makes touchingUpdate lower the pivot's angle;
// the right half raises it and mirrors the ship to face that way. It also marks the touch as held,
// so the speed climbs.
void CorsairMain::steerBy(Touch* touch) {
  if (touch->getLocation().x < VisibleArea::center().x) {
    direction = true;
    ship->setScale(1, 1);
  } else {
    direction = false;
    ship->setScale(-1, 1);
  }
  touching = true;
}

bool CorsairMain::onTouchBegan(Touch* touch) {
  if (gameOver) return false;
  // Once the title is dismissed the ship answers touches, even while the intro or guide is still
  // showing.
  if (!started && !titleDismissed) {
    firstTap();
    return false;  // the tap that clears the title never sails
  }
  art.runTimeline(ship, "go");
  // Sailing starts at three quarters of top speed, 67.5 for a top of 90, and touchingUpdate adds
  // the rest.
  speed = maxSpeed / 4 * 3;
  steerBy(touch);
  // A non-zero id means the loop is already playing, as when a second finger lands, so no second
  // loop is laid over it.
  if (sailingSoundId == 0)
    sailingSoundId = Audio::instance().playEffect("sailing.mp3", true, 1.0f, 0, 1.0f);
  return true;
}

void CorsairMain::onTouchMoved(Touch* touch) { steerBy(touch); }

void CorsairMain::onTouchEnded(Touch*) {
  touching = false;
  // A paused loop would never be resumed (the next touch starts a new one): stop it.
  Audio::instance().stopEffect(sailingSoundId);
  art.runTimeline(ship, "stop");
  // Zero lets the next touch start the loop again; it must be cleared after the stop above has
  // used the id.
  sailingSoundId = 0;
}

// Turns by the speed of the frame before, then adjusts it. Held, the gap to top speed shrinks by
// its share of dt: 67.5 of 90 with dt 0.02 gains 0.45. Released, speed drops five times as fast in
// proportion: 90 with dt 0.02 loses 9.
void CorsairMain::touchingUpdate(float dt) {
  if (!direction)
    pivot->setRotation(pivot->getRotation() + speed * dt);
  else
    pivot->setRotation(pivot->getRotation() - speed * dt);
  if (touching)
    speed += (maxSpeed - speed) * dt;
  else
    speed -= speed * dt * 5;
}

void CorsairMain::recordingUpdate(float dt) {
  const Point p = shipWorldPosition();
  // Stores time and place as text, stamped with the clock before this frame's dt is added.
  pathRecord.push_back({formatString("%f", recordClock), formatString("{%f,%f}", p.x, p.y)});
  recordClock += dt;
}

Point CorsairMain::shipWorldPosition() const {
  // The ship's own position never changes while sailing; the pivot's angle is what moves it, so it
  // has to be converted.
  return pivot->convertToWorldSpace(ship->getPosition());
}

// Title, intro and guide ---------------------------------------------------------------------

void CorsairMain::firstTap() {
  // Set before anything else, so that a second tap during the fade sails and does not start
  // another intro.
  titleDismissed = true;
  for (Node* node :
       std::vector<Node*>{shipYardButton, facebookButton, moreGamesButton, settingsButton,
                          logoBackground, coinTotalLabel, coinTotalIcon}) {
    node->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
  }
  // Handled apart from the others because it shrinks away where they fade.
  logo->runAction(
      Sequence::create({EaseBackIn::create(ScaleTo::create(0.3f, 0)), RemoveSelf::create()}));
  // Gone from the stage: the title's buttons no longer answer.
  shipYardButton = facebookButton = moreGamesButton = settingsButton = nullptr;
  logoBackground = logo = coinTotalIcon = nullptr;
  coinTotalLabel = nullptr;

  Settings& settings = Settings::instance();
  const int n = settings.getInt(StoreKeys::kCorsairRuns, 0);
  // Runs 0, 10, 20 and so on get the full intro, the rest the short guide. The count is saved one
  // higher straight after, whether or not this run is finished.
  if (n % 10 == 0)
    runIntro();
  else
    runGuide();
  settings.setInt(StoreKeys::kCorsairRuns, n + 1);
}

void CorsairMain::runIntro() {
  const float right = VisibleArea::rightX();
  ColorLayer* black = ColorLayer::create(Color4B(0, 0, 0, 255));
  black->setOpacity(0);
  addChild(black, 80);
  black->runAction(FadeTo::create(0.3f, 150));
  // Silences the music for the intro; startPlay sets the volume again when music is switched on.
  Audio::instance().setMusicVolume(0);
  Audio::instance().playEffect("start.mp3");

  // Kept spelling (docs/engine.md, "Names kept as they are spelt").
  Node* general = art.sceneFile("cr_genera.ccbi", this);
  const Vec2 g(right - 60, 55);
  general->setPosition(g.x + 200, g.y);
  addChild(general, 81);
  // Waits 2 s, slides in for 0.5, talks for 1.6 and leaves in 0.4, so it is gone after 4.5 s.
  general->runAction(Sequence::create(
      {Delay::create(2.0f), EaseBackOut::create(MoveTo::create(0.5f, g)),
       Call::create([general] { art.runTimeline(general, "Default Timeline"); }),
       Delay::create(1.6f), MoveTo::create(0.4f, Vec2(g.x + 260, g.y)), RemoveSelf::create()}));

  Node* captain = art.sceneFile("cr_captain.ccbi", this);
  captain->setScale(-1, 1);
  const Vec2 k(60, 55);
  captain->setPosition(k.x - 200, k.y);
  addChild(captain, 81);
  // This chain drives the intro: 0.5 + 3.0 + 0.4 + 2.0 = 5.9 s to the guide, then 2.3 s more, so
  // play begins after about 8.2 s. Changing a delay here moves the start of play.
  captain->runAction(Sequence::create(
      {EaseBackOut::create(MoveTo::create(0.5f, k)), Delay::create(3.0f),
       MoveTo::create(0.4f, Vec2(k.x - 200, k.y)), Delay::create(2.0f), Call::create([this, black] {
         Sprite* guide = art.sprite("cr_guide.png");
         guide->setPosition(VisibleArea::center());
         addChild(guide, 40);
         black->runAction(Sequence::create({FadeOut::create(0.3f), RemoveSelf::create()}));
         guide->runAction(Sequence::create({Delay::create(2.0f), FadeOut::create(0.3f),
                                            Call::create([this] { startPlay(true); })}));
       })}));
}

void CorsairMain::runGuide() {
  Sprite* guide = art.sprite("cr_guide.png");
  guide->setPosition(VisibleArea::center());
  addChild(guide, 40);
  // The short way into play takes 1.8 s and leaves the music alone.
  guide->runAction(Sequence::create(
      {Delay::create(1.5f), FadeOut::create(0.3f), Call::create([this] { startPlay(false); })}));
}

void CorsairMain::startPlay(bool withMusic) {
  startGameRounds(0);
  heartLabel->runAction(FadeIn::create(0.2f));
  heartIcon->runAction(FadeIn::create(0.2f));
  stopButton->setVisible(true);
  // The button was hidden by its visible flag, so it is made visible at zero opacity for the fade
  // to have something to show.
  stopButton->setOpacity(0);
  stopButton->runAction(FadeIn::create(0.2f));
  scoreCoinIcon->runAction(FadeIn::create(0.2f));
  scoreLabel->runAction(FadeIn::create(0.2f));
  // Asked for only after the intro, which turned the volume down.
  if (withMusic && SoundSwitch::musicOn()) {
    Audio::instance().setMusicVolume(kMusicVolume);
    Audio::instance().playMusic("bgm.mp3", true);
  }
}

// Rounds and waves ---------------------------------------------------------------------------

const std::vector<std::string>& CorsairMain::waveListFor(int round, int wave) {
  // Round 0 draws from the gold list on waves 0, 2, 4 and 6; from round 2 on only the opening wave
  // does, and round 1 never does.
  if ((round == 0 && wave % 2 == 0) || (round >= 2 && wave == 0)) return goldList;
  // Eleven lists repeat, so round 11 uses list 0 again. Negative rounds are raised to 0 first, as
  // the cast would turn them into a huge index.
  return waveLists[static_cast<size_t>(std::max(round, 0)) % waveLists.size()];
}

float CorsairMain::speedFactorForRound(int round) {
  if (round < 5) return 1.0f;
  // Round 5 gives 1.1, round 9 gives 1.5, and from round 12 on it stays at 1.8.
  return static_cast<float>(std::min(1.0 + (round - 4) / 10.0, 1.8));
}

// Rounds count from 0, so a coin is worth 1 at first and 11 from round 10 on.
int CorsairMain::coinAward(int round) { return std::min(round, 10) + 1; }

// Worth 10 in round 0 and 20 from round 5 on, always an even number.
int CorsairMain::boxAward(int round) { return 2 * std::min(round, 5) + 10; }

void CorsairMain::startGameRounds(float) {
  started = true;
  // With no delay the first wave comes at the timer's first tick, one second into play.
  nextWaveDelay = 0;
  beginCurrentGameRounds(0);
}

void CorsairMain::beginCurrentGameRounds(float) {
  const std::string text = formatString("ROUND %d", round + 1);
  // The cast holds because only labels are ever put into this pool, here and in makeSpares.
  auto* banner = static_cast<Label*>(banners.take());
  if (banner) {
    banner->setString(text);
  } else {
    banner = Label::create(text, "ws.ttf", 40);
    banners.keep(banner);
  }
  banner->setTextColor(Color4B(255, 255, 255, 255));
  // Starts above the visible edge, from where bannerIn slides it to the centre.
  banner->setPosition(160, VisibleArea::topY() + 200);
  addChild(banner, 10);
  bannerIn(banner);
  waveClock = 0;
  // Later rounds begin from inside this very timer, so it must not be scheduled again.
  if (!isScheduled(kWaveTimer))
    schedule(
        kWaveTimer, [this](float dt) { updateCurrentGameSubRounds(dt); }, 1.0f);
}

// Ticks about once a second. A wave starts when the clock reaches the delay its predecessor set,
// so a delay of 2.35 is met at the third tick.
void CorsairMain::updateCurrentGameSubRounds(float dt) {
  if (gameOver) return;
  waveClock += dt;
  if (waveClock >= nextWaveDelay) {
    waveClock = 0;
    // Waves 0 to 7 make a round. This step only opens the next one and shows its banner; the first
    // new wave waits the last delay once more.
    if (wave == 8) {
      round += 1;
      wave = 0;
      beginCurrentGameRounds(0);
      return;
    }
    const std::vector<std::string>& list = waveListFor(round, wave);
    startWave(list[QMHelper::randomIndex(static_cast<int>(list.size()))]);
    wave += 1;
    // Boxes appear from the second round on, one with each wave.
    if (round > 0) generateTreasureBox();
  }
  // Waves that have run out are taken off here and not by their own action, so they leave the
  // layer and the list together and update never walks a wave that is gone. Removal also frees the
  // copy for takeWave.
  for (auto it = waves.begin(); it != waves.end();) {
    if ((*it)->getTag() == kDeadWaveTag) {
      (*it)->removeFromParent();
      it = waves.erase(it);
    } else {
      ++it;
    }
  }
}

Node* CorsairMain::startWave(const std::string& name) {
  const Vec2 c = VisibleArea::center();
  // Shortens the flight and, through it, the wait for the next wave.
  const float f = speedFactorForRound(round);
  Node* w = takeWave(name);
  w->setAnchor(Vec2(0.5f, 0.5f));
  w->setPosition(160, c.y);
  // Added before the pieces are measured, so the conversions below see the wave in its place.
  addChild(w, 3);

  float life = 0;
  if (name.find("noA") == std::string::npos) {
    if (AnimationManager* anim = GameArt::animation(w)) {
      anim->setSpeed(f);
      if (anim->hasTimeline(kDefaultTimeline)) {
        anim->runTimeline(kDefaultTimeline);
        // The timeline plays faster by f, so its length shrinks by f, with 1 s to spare: 6 s at
        // 1.5 gives 4 + 1 = 5.
        life = anim->getTimelineDuration(kDefaultTimeline) / f + 1;
      }
    }
  } else {
    // Pieces move in the wave's space, so the planet's centre must be expressed there.
    const Vec2 target = w->convertToNodeSpace(c);
    for (Node* piece : w->getChildren()) {
      const Point p = w->convertToWorldSpace(piece->getPosition());
      // A piece travels 80 units a second times the round's factor. From 240 away in round 0 it
      // takes 3 s.
      const float t = p.distance(c) / 80 / f;
      // Between 0.8 and 1.1 of full size, so the pieces look different from each other.
      piece->setScale(static_cast<float>(QMHelper::random01() * 0.3 + 0.8));
      piece->stopAllActions();
      piece->runAction(MoveTo::create(t, target));
      // The farthest piece sets the wave's life.
      life = std::max(life, t);
    }
    life += 1.7f;
  }
  // Reached when a wave has no timeline to run; it must still end and set a delay.
  if (life <= 0) life = 3;
  // Marks the wave only; the timer's sweep does the removing.
  w->runAction(
      Sequence::create({Delay::create(life), Call::create([w] { w->setTag(kDeadWaveTag); })}));
  // The next wave starts halfway through this one, so waves overlap: a life of 4.7 gives a delay
  // of 2.35.
  nextWaveDelay = life * 0.5f;
  // One of eight directions, from 0 to 315 degrees in steps of 45.
  w->setRotation(static_cast<float>(45 * QMHelper::randomIndex(8)));
  waves.push_back(w);
  return w;
}

void CorsairMain::generateTreasureBox() {
  Node* holder = boxSpares.take();
  if (!holder) {
    holder = makeBox();
    boxSpares.keep(holder);
  } else {
    // A reused box was left sunk and faded; a newly made one is already up.
    riseBox(holder);
  }
  boxes.push_back(holder);
  addChild(holder, 2);
  // The angle alone decides where on the rim the box stands, as the holder sits at the centre.
  holder->setRotation(static_cast<float>(QMHelper::random01() * 360));
  holder->setPosition(VisibleArea::center());
}

// Hits and scoring ---------------------------------------------------------------------------

Point CorsairMain::boxContactPoint(Node* holder) const {
  if (holder->getChildrenCount() == 0) return holder->convertToWorldSpace(Vec2(0, 50));
  // The box is 45 above the holder's origin and the point 50 above that, so contact is measured 95
  // from the planet's centre at the holder's angle.
  return holder->convertToWorldSpace(holder->getChildAt(0)->getPosition() + Vec2(0, 50));
}

void CorsairMain::sinkBox(Node* holder) {
  if (holder->getChildrenCount() > 0 && art.runTimeline(holder->getChildAt(0), "down")) {
    // Faded out, it leaves the layer (a little after, so its last step is never cut).
    const float gone = GameArt::animation(holder->getChildAt(0))->getTimelineDuration("down");
    holder->runAction(Sequence::create({Delay::create(gone + 0.1f), RemoveSelf::create()}));
  }
  // Off the list at once, while the sinking still shows, so the box cannot be awarded or hit a
  // second time.
  boxes.erase(std::remove(boxes.begin(), boxes.end(), holder), boxes.end());
}

// Checks each live piece against the ship, the planet and the boxes, then settles one ship hit and
// the boxes the ship reaches. Distances are taken in world space, since pieces, boxes and ship
// hang under turned parents.
void CorsairMain::update(float) {
  const Vec2 c = VisibleArea::center();
  const Point shipAt = shipWorldPosition();
  Node* hit = nullptr;
  for (Node* w : waves) {
    for (Node* piece : w->getChildren()) {
      // The mark is what makes a piece count once: it stays in the wave, hidden, until the wave is
      // removed.
      if (piece->getTag() == kSpentTag) continue;
      const Point p = w->convertToWorldSpace(piece->getPosition());
      // A later piece replaces an earlier one, so a frame costs at most one heart or gives one
      // coin.
      if (p.distance(shipAt) < 20) hit = piece;
      if (c.distance(p) < 70) {
        piece->setTag(kSpentTag);
        piece->stopAllActions();
        piece->setVisible(false);
        generateBoomAtPos(p);
        // Counts frames. Set to 3 and lowered at the end of each update, it allows the next sound
        // three frames later, so a cluster of impacts does not stack its sounds.
        if (impactSoundGap < 1) {
          Audio::instance().playEffect(isCoin(piece) ? "drop_water.mp3" : "drop.mp3");
          impactSoundGap = 3;
        }
      }
      standing = boxes;  // sinkBox takes the box off the list
      for (Node* holder : standing)
        if (boxContactPoint(holder).distance(p) < 30) sinkBox(holder);
    }
  }
  impactSoundGap -= 1;

  // Coins are collected even while the ship is invincible.
  if (hit && isCoin(hit)) {
    hit->setTag(kSpentTag);
    hit->setVisible(false);
    Audio::instance().playEffect("coin.mp3");
    showScoreNearDot(coinAward(round));
  } else if (hit && !gameOver && !invincible) {
    Sprite* falling = art.sprite("cr_ui_heart.png");
    falling->setPosition(heartIcon->getPosition());
    addChild(falling, 20);
    // The count drops only when the heart has fallen for 0.4 s, so invincible is set now to keep
    // the next frame from starting a second loss.
    falling->runAction(
        Sequence::create({Spawn::create({EaseOut::create(MoveBy::create(0.4f, Vec2(0, -150)), 2),
                                         FadeOut::create(0.4f)}),
                          Call::create([this] { heartLoss(); })}));
    invincible = true;
    // This burst is also the timer of the invincible second; endShipBurst clears the flag.
    generateShipBoomAtPos(shipWorldPosition());
  }

  // Copied afresh, as pieces may have sunk boxes above and sinkBox shortens the list during the
  // loop.
  standing = boxes;
  for (Node* holder : standing) {
    if (boxContactPoint(holder).distance(shipWorldPosition()) < 50) {
      showScoreNearDot(boxAward(round));
      Audio::instance().playEffect("coin.mp3");
      sinkBox(holder);
    }
  }
  // Refreshed each frame because score changes later, as each coin lands.
  scoreLabel->setString(paddedScore(score));
  heartLabel->setString(formatString("x%d", hearts));
}

// Pads to four digits: 7 gives "0007", and 12345 is left whole.
std::string CorsairMain::paddedScore(int score) {
  std::string text = formatString("%d", score);
  while (text.size() < 4) text = "0" + text;
  return text;
}

void CorsairMain::heartLoss() {
  hearts -= 1;
  // At or below zero: a catalogue ship with no hearts still ends its game.
  if (hearts <= 0 && !gameOver) {
    hearts = 0;
    heartLabel->setString("x0");
    // Silenced before the boom starts, or the boom would be cut with the sailing loop.
    Audio::instance().stopAllEffects();
    Audio::instance().playEffect("boom.mp3");
    // Stops new waves and touches before the end panel comes up.
    gameOver = true;
    ship->setVisible(false);
    freezeTree(true);
    showGameOver();
  }
}

// Shared by both kinds of burst; end is the member that schedules the burst's removal and whatever
// must happen with it. It has to run for each burst, or the holder would never return to its pool.
void CorsairMain::burstAt(Spares& pool, const char* file, float height,
                          void (CorsairMain::*end)(Node*), int z, const Point& p) {
  const Vec2 c = VisibleArea::center();
  Node* holder = pool.take();
  if (!holder) {
    holder = makeBoom(file, height);
    pool.keep(holder);
  }
  replayBurst(holder);
  (this->*end)(holder);
  addChild(holder, z);
  // Turned from the centre towards p, the burst appears at its fixed height in that direction,
  // however far out p lies.
  holder->setRotation(QMHelper::angleWithStartAndDestinationPoints(c, p));
  holder->setPosition(c);
}

void CorsairMain::generateBoomAtPos(const Point& p) {
  burstAt(booms, "cr_boom.ccbi", 55, &CorsairMain::endBurst, 2, p);
}

void CorsairMain::generateShipBoomAtPos(const Point& p) {
  burstAt(shipBooms, "cr_shipboom.ccbi", 92, &CorsairMain::endShipBurst, 5, p);
}

void CorsairMain::showScoreNearDot(int points) {
  // One coin for every two points, and at least one: 10 points fly as 5 coins of 2, and 1 point as
  // a single coin of 1.
  const int n = std::max(1, points / 2);
  float d = 0;
  const Point from = shipWorldPosition();
  const Point target = scoreCoinIcon->getPosition();
  for (int i = 0; i < n; ++i) {
    auto* coin = static_cast<Sprite*>(coins.take());
    if (!coin) {
      coin = art.sprite("cr_coin.png");
      coins.keep(coin);
    }
    // A reused coin comes back faded out and at full size, so both are reset for the new flight.
    coin->setOpacity(255);
    coin->setPosition(from);
    coin->setScale(0);
    // Must precede the next take in this loop, which would otherwise return this same coin.
    addChild(coin, 16);
    // 500 units a second but never under half a second: 400 away takes 0.8 s, and the coins then
    // leave 0.2 s apart.
    const float t = std::max(0.5f, from.distance(target) / 500);
    flyCoin(coin, target, d, t, points / n);
    d += t / 4;
  }
  const std::string text = formatString("+%d", points);
  auto* label = static_cast<Label*>(popups.take());
  if (label) {
    label->setString(text);
  } else {
    label = Label::create(text, "ws.ttf", 20, Size::ZERO, TextHAlign::Center);
    popups.keep(label);
  }
  label->setTextColor(Color4B(255, 255, 0, 255));
  label->setPosition(pivot->convertToWorldSpace(ship->getPosition() + Vec2(0, 40)));
  label->setAnchor(Vec2(0, 0.5f));
  // popUp fades it in from here; a reused label was left faded out, a new one was not.
  label->setOpacity(0);
  addChild(label, 5);
  popUp(label);
}

// The share is added on landing, so the score climbs coin by coin.
void CorsairMain::flyCoin(Node* coin, const Point& target, float d, float t, int share) {
  coin->runAction(Sequence::create(
      {Delay::create(d),
       Spawn::create({ScaleTo::create(0.1f, 1.0f), JumpTo::create(t, target, 100, 1)}),
       Call::create([this, share] { score += share; }),
       RemoveSelf::create()}));  // faded out by then: used again by a later award
  // Fades on its own clock beside the flight: with d 0.2 and t 0.8 it vanishes between 0.52 and
  // 0.60 s and lands unseen at 1.0.
  coin->runAction(Sequence::create({Delay::create(d + 0.4f * t), FadeOut::create(0.1f * t)}));
}

void CorsairMain::popUp(Node* label) {
  // Hops and fades in for 0.2 s, holds 0.2 and fades out in 0.2, then goes back to its pool.
  label->runAction(Sequence::create(
      {Spawn::create({JumpBy::create(0.2f, Vec2(0, 0), 5, 1), FadeIn::create(0.1f)}),
       Delay::create(0.2f), FadeOut::create(0.2f), RemoveSelf::create()}));
}

void CorsairMain::endBurst(Node* holder) {
  // Half a second is all a burst gets on screen before it becomes free again.
  holder->runAction(Sequence::create({Delay::create(0.5f), RemoveSelf::create()}));
}

void CorsairMain::endShipBurst(Node* holder) {
  // The only step here that ends the invincible time begun by a hit. It comes after 1 s, well past
  // the 0.4 s the falling heart needs to take its toll.
  holder->runAction(Sequence::create(
      {Delay::create(1.0f), Call::create([this] { invincible = false; }), RemoveSelf::create()}));
}

void CorsairMain::bannerIn(Node* banner) {
  const Vec2 c = VisibleArea::center();
  // In for 0.2 s, still for 1.0, out for 0.2: the banner is free again after 1.4 s.
  banner->runAction(Sequence::create(
      {EaseIn::create(MoveTo::create(0.2f, c), 0.6f), Delay::create(1.0f),
       EaseIn::create(MoveTo::create(0.2f, Vec2(160, VisibleArea::bottomY() - 200)), 0.6f),
       RemoveSelf::create()}));  // out of sight below: used again next round
}

void CorsairMain::replayBurst(Node* holder) {
  // A burst used again plays from its start, as a new one plays on load.
  if (Node* boom = holder->getChildAt(0))
    if (AnimationManager* anim = GameArt::animation(boom)) anim->runTimeline(kDefaultTimeline);
}
