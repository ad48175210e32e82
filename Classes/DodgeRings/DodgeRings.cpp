/*
 * Runs a game in which holding a finger down scrolls spinning ring patterns towards a dot, and
 * touching a ring ends the run. init loads or builds what play will need, including the end panel.
 * Each frame, update tops up and scrolls the scenery, counts distance into score, and then tests
 * the dot against the rings. The flags holding, dead, started and panelShown steer it: touches set
 * holding, die ends the run, and a second later showEndLayer attaches the prepared panel. Pausing
 * ends the hold and stops the patterns' spin.
 */
#include "DodgeRings/DodgeRings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "DodgeRings/DodgeRingsPatternText.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/RenderTexture.h"
#include "engine/files/FileSystem.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

// Four items 70 apart, centred on the window: the row fits a 320-point screen.
const float DodgeRings::kPauseItemX[4] = {-105, -35, 35, 105};

namespace {

constexpr const char* kTag = "dodgerings";
constexpr GameArt art(kTag);
constexpr const char* kFont = "robotaurci.ttf";
// The end layer's labels, in points.
constexpr float kOverSize = 90, kShownSize = 70, kBestSize = 50;
// The tap-to-start word never sits lower than this above the visible bottom.
constexpr float kWordFloor = 50;

// Callers place the item without a null check, so a missing picture gives an empty item that has
// no callback.
MenuItemImage* item(const std::string& file, MenuItemImage::Callback cb) {
  if (MenuItemImage* i = MenuItemImage::create(file, file, std::move(cb))) return i;
  ELOG_ERROR(kTag, "missing picture %s", file.c_str());
  auto* empty = new MenuItemImage();
  empty->autorelease();
  return empty;
}

// Below the screen: the centre lower than minus half the height (the height includes scale
// and turn).
bool below(Node* node) { return node->getPositionY() < -node->getBoundingBox().size.height / 2; }

// 150 to 254.
uint8_t lightChannel() {
  return static_cast<uint8_t>(static_cast<unsigned>(150 + 105 * QMHelper::random01()));
}

}  // namespace

Scene* DodgeRings::createScene() {
  Scene* scene = Scene::create();
  if (DodgeRings* layer = create()) scene->addChild(layer);
  return scene;
}

DodgeRings* DodgeRings::create() {
  DodgeRings* layer = new (std::nothrow) DodgeRings();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool DodgeRings::init() {
  if (!Layer::init()) return false;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"boom.mp3", "running.mp3"}) Audio::instance().preloadEffect(sound);
  // The same test as in prepareEndLayer, so the file loaded ahead is the one that gets opened.
  const bool chinesePanel =
      GameShare::chinese() && FileSystem::instance().exists("endNode_cn.ccbi");
  preloaded->addSceneFile(chinesePanel ? "endNode_cn.ccbi" : "endNode.ccbi");
  // The end layer's own labels: the title, and the score and best (digits).
  preloaded->addText(kFont, kOverSize, "GAME OVER");
  preloaded->addText(kFont, kShownSize);
  preloaded->addText(kFont, kBestSize);
  preloaded->addParticles("p_bomb.plist");
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  // A missing or malformed list does not stop the scene: patternList stays empty and
  // createRandomCircle returns patterns without rings.
  Value list = FileSystem::instance().readPlist("ps.plist");
  if (list.getType() == Value::Type::Vector) {
    patternList = list.asValueVector();
  } else {
    ELOG_ERROR(kTag, "ps.plist gave no list of patterns");
    patternList.clear();
  }
  // Runs parallel to patternList, so an entry that is not text still adds an empty vector;
  // skipping it would shift the indices of those after it. Parsing here spares createRandomCircle
  // the work during play.
  patternPoints.clear();
  for (const Value& entry : patternList)
    patternPoints.push_back(entry.getType() == Value::Type::String
                                ? DodgeRingsPatternText::points(entry.asString())
                                : std::vector<Vec2>());
  ringLibrary = LoaderLibrary::createDefault();
  // Memory for as many rings as the patterns on the screen (and one more pattern) can hold.
  size_t mostRings = 0;
  for (const std::vector<Vec2>& points : patternPoints)
    mostRings = std::max(mostRings, points.size());
  // Counts on the worst case, where each pattern is the largest one: if that has 8 rings, room is
  // made for 8 times kPatterns + 1.
  preloaded->addInstances("dr_hoops.ccbi", (kPatterns + 1) * mostRings, ringLibrary.get());
  // The three stacks share this scratch list, one after another, so it needs room only for the
  // longest of them.
  dropped.reserve(std::max({kTiles, kLines, kPatterns}));

  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  // Points per second; negative because the scenery moves down.
  speed = -400;

  background = art.sprite("dr_bg_02.png");
  background->setAnchor(Vec2(0, 0));
  background->setPosition(Stage::instance().getVisibleOrigin());
  addChild(background, 0);

  ParticleSystem* bottom = art.particles("bg_bottom_par.plist");
  bottom->setPosition(c.x, -100);
  bottom->setScale(2);
  addChild(bottom, 1);

  RefPtr<LoaderLibrary> library(LoaderLibrary::createDefault());
  Node* smoke = art.sceneFile("dr_smoke.ccbi", nullptr, library.get());
  smoke->setPosition(c.x, top);
  smoke->setScale(2);
  addChild(smoke, 0);

  player = art.particles("point.plist");
  player->setPosition(c.x, c.y - 100);
  player->setScale(1.6f);
  player->setGravity(Vec2(0, 0));
  // Nodes with kHudTag are the ones showEndLayer fades out.
  addChild(player, 2, kHudTag);

  // A white sheet behind everything else, at the lowest drawing order here.
  addChild(ColorLayer::create(Color4B(255, 255, 255, 255)), -1);

  Sprite* word = art.sprite(GameShare::chinese() ? "dr_word_score_cn.png" : "dr_word_score.png");
  word->setPosition(c.x, top - 58);
  addChild(word, 15, kHudTag);

  // Made at six digits, so that its glyph storage never grows in play.
  scoreLabel = Label::create("000000", kFont, 88);
  scoreLabel->setString("0");
  scoreLabel->setTextColor(Color4B(200, 200, 200, 255));
  scoreLabel->setHorizontalAlignment(TextHAlign::Center);
  scoreLabel->setPosition(c.x, word->getPositionY() - 58);
  addChild(scoreLabel, 8, kHudTag);
  shownScore = "0";

  holding = dead = started = restartAllowed = panelShown = false;
  score = distanceAcc = tileCount = 0;
  scheduleUpdate();

  tapToStart =
      art.sprite(GameShare::chinese() ? "dr_word_tap_to_start_cn.png" : "dr_word_tap_to_start.png");
  // 200 below the dot, but kept on the screen: on a phone the dot is less than 200 points up.
  const float wordY = std::max(player->getPositionY() - 200, VisibleArea::bottomY() + kWordFloor);
  // Starts 400 to the left and transparent; the two actions below run together and bring it in
  // within 0.3 seconds.
  tapToStart->setPosition(c.x - 400, wordY);
  tapToStart->setOpacity(0);
  addChild(tapToStart, 15);
  tapToStart->runAction(FadeIn::create(0.3f));
  tapToStart->runAction(EaseIn::create(MoveTo::create(0.3f, Vec2(c.x, wordY)), 0.7f));

  MenuItemImage* stop = item("dr_button_stop.png", [this](Ref* s) { showPauseLayer(s); });
  Menu* pauseButton = Menu::create({stop});
  pauseButton->setPosition(c);
  addChild(pauseButton, 21, kHudTag);
  // The menu stands at the screen's centre, so the corner point has to be converted into its
  // space, which works only once the menu has been placed.
  stop->setPosition(pauseButton->convertToNodeSpace(Vec2(VisibleArea::rightX() - 50, top - 50)));

  // Each update adds at most one tile, one line and one pattern, so two calls give the first frame
  // up to two of each. With a dt of 0 nothing moves, and started is still false, so no contact is
  // tested. The dot and the score label must exist by now.
  update(0);
  update(0);
  prepareEndLayer();
  return true;
}

void DodgeRings::onEnter() { Layer::onEnter(); }

void DodgeRings::onExit() {
  // Replaced while a finger holds: the hold's loop must not play on in the next scene.
  stopRunningLoop();
  Layer::onExit();
}

// Forgetting the id makes a second call harmless, and keeps an old id from being stopped again
// later.
void DodgeRings::stopRunningLoop() {
  if (runningLoop != Audio::NoEffect) Audio::instance().stopEffect(runningLoop);
  runningLoop = Audio::NoEffect;
}

// ---- scenery -------------------------------------------------------------------------------

void DodgeRings::addTile() {
  // tileCount goes on counting after tiles are dropped, so the two pictures keep alternating
  // however many remain in the list.
  Sprite* tile = art.sprite(tileCount % 2 == 0 ? "dr_bg_01_1.png" : "dr_bg_01_2.png");
  const float h = tile->getBoundingBox().size.height;
  if (tiles.empty()) {
    tile->setPosition(VisibleArea::center().x, h / 2);
  } else {
    Sprite* last = tiles.back().get();
    // Each tile overlaps the one below by 2 points, which leaves no gap at the seam. With tiles
    // 960 high the first centre is at 480 and the next at 1438.
    tile->setPosition(last->getPositionX(),
                      last->getPositionY() + last->getBoundingBox().size.height / 2 + h / 2 - 2);
  }
  addChild(tile, 0);
  ++tileCount;
  tiles.push_back(tile);
}

void DodgeRings::addLine() {
  Sprite* line = art.sprite("dr_pointline.png");
  const float h = line->getBoundingBox().size.height;
  if (lines.empty()) {
    // The first line is centred on the screen and later ones are stacked above it. Unlike the
    // tiles they do not scroll; updateSceneObjects passes false for them.
    line->setPosition(VisibleArea::center());
  } else {
    Sprite* last = lines.back().get();
    line->setPosition(last->getPositionX(),
                      last->getPositionY() + last->getBoundingBox().size.height / 2 + h / 2 - 2);
  }
  addChild(line, 1);
  lines.push_back(line);
}

void DodgeRings::addPattern() {
  Node* pattern = createRandomCircle();
  pattern->setScale(1.6f);
  if (patterns.empty()) {
    // The first pattern's centre starts 100 above the visible top.
    pattern->setPosition(VisibleArea::center().x, VisibleArea::topY() + 100);
  } else {
    Node* last = patterns.back().get();
    // The content height is the unscaled 640, so centres stand 320 + 150 = 470 apart, whatever the
    // scale.
    pattern->setPosition(last->getPositionX(),
                         last->getPositionY() + last->getContentSize().height / 2 + 150);
  }
  // Between 15 and 25 degrees per 0.3 seconds, which is about 50 to 83 degrees a second; each
  // pattern draws its own rate.
  const float turn = static_cast<float>(15 + 10 * QMHelper::random01());
  pattern->runAction(RepeatForever::create(RotateBy::create(0.3f, turn)));
  addChild(pattern, 3);
  // Made while the pause panel is up: it waits with the others.
  if (pauseMenu) pattern->pause();
  patterns.push_back(pattern);
}

// Moves one stack of scenery and removes what has left the screen. The nodes to drop are gathered
// first, because erasing inside the first loop would invalidate its iterators. A node is judged by
// its place before the move, so one that leaves in this frame is dropped in the next.
template <class T>
static void scrollAndDrop(std::vector<RefPtr<T>>& stack, bool moving, float dy,
                          std::vector<Node*>& gone) {
  gone.clear();
  for (const RefPtr<T>& node : stack) {
    if (below(node.get())) gone.push_back(node.get());  // before this frame's move
    if (moving) node->setPositionY(node->getPositionY() + dy);
  }
  for (Node* node : gone) {
    // The node leaves the scene while the stack still holds a reference to it, so it is alive
    // through this call; the erase below gives that reference up.
    node->removeFromParent();
    for (auto it = stack.begin(); it != stack.end(); ++it)
      if (it->get() == node) {
        stack.erase(it);
        // The erase has invalidated the iterator, so the search must end here.
        break;
      }
  }
}

// Tops up each stack by at most one node per frame, then scrolls and trims it. The adding comes
// first, so a new node moves together with its neighbours and the spacing holds.
void DodgeRings::updateSceneObjects(float dt) {
  const float dy = speed * dt;
  if (tiles.size() < kTiles) addTile();
  scrollAndDrop(tiles, holding, dy, dropped);
  if (lines.size() < kLines) addLine();
  scrollAndDrop(lines, false, 0, dropped);  // lines stay where they are
  if (patterns.size() < kPatterns) addPattern();
  scrollAndDrop(patterns, holding, dy, dropped);
  if (holding) {
    // The fraction is cut off in each frame. At 60 frames a second dy is about -6.67, so the
    // counter grows by 6, and the 17th held frame brings it to 102: one point, and the count
    // starts again at 0.
    distanceAcc = static_cast<int>(distanceAcc + std::fabs(dy));
    if (distanceAcc > 99) {
      ++score;
      distanceAcc = 0;
    }
  }
}

Node* DodgeRings::createRandomCircle() {
  Node* pattern = Node::create();
  // The rings are placed inside this square and the anchor is its middle, so the spin from
  // addPattern turns them around the centre.
  pattern->setContentSize(Size(640, 640));
  pattern->setAnchor(Vec2(0.5f, 0.5f));
  if (patternList.empty()) {
    // Nothing to choose from: the pattern stands empty, the run goes on without rings.
    if (!warnedNoPatterns) ELOG_ERROR(kTag, "ps.plist has no patterns: the patterns stay empty");
    // Limits the message to one per scene, since this method runs for each new pattern.
    warnedNoPatterns = true;
    return pattern;
  }
  const size_t index =
      static_cast<size_t>(QMHelper::randomIndex(static_cast<int>(patternList.size())));
  if (patternList[index].getType() != Value::Type::String) {
    ELOG_WARN(kTag, "ps.plist: a pattern that is not text stays empty");
    return pattern;
  }
  // index was drawn from patternList; the two lists have equal length, so it fits here as well.
  for (const Vec2& p : patternPoints[index]) {
    // Uses the library that init passed to addInstances, so that the rings prepared there can
    // serve this call.
    Node* ring = art.sceneFile("dr_hoops.ccbi", this, ringLibrary.get());
    ring->setScale(0.4f);
    ring->setPosition(DodgeRingsPatternText::nodePosition(p));
    pattern->addChild(ring);
    const uint8_t r = lightChannel();
    const uint8_t g = lightChannel();
    const uint8_t b = lightChannel();
    // The parts of a ring share one colour, drawn anew for each ring.
    for (Node* part : ring->getChildren()) part->setColor(Color3B(r, g, b));
  }
  return pattern;
}

std::string DodgeRings::getRandomCircle() {
  // The list is filled on the first call and kept: 29 + 12 + 1 + 9 = 51 names, of which the
  // thirteenth of the second tier is the only one without LR.
  if (circleNames.empty()) {
    for (int i = 1; i <= 29; ++i) circleNames.push_back(formatString("Tier1circle%dLR.png", i));
    for (int i = 1; i <= 12; ++i) circleNames.push_back(formatString("Tier2circle%dLR.png", i));
    circleNames.push_back("Tier2circle13.png");
    for (int i = 1; i <= 9; ++i) circleNames.push_back(formatString("Tier3circle%dLR.png", i));
  }
  return circleNames[static_cast<size_t>(
      QMHelper::randomIndex(static_cast<int>(circleNames.size())))];
}

// ---- frame and touches ---------------------------------------------------------------------

void DodgeRings::update(float dt) {
  // Runs before the contact test, so the rings are tested where this frame puts them.
  updateSceneObjects(dt);

  // Contact counts only between the first touch and the end of the run, so die is called once.
  if (started && !dead) {
    const Vec2 at = player->getPosition();
    bool contact = false;
    for (const RefPtr<Node>& pattern : patterns) {
      for (Node* ring : pattern->getChildren()) {
        // A ring's position is relative to its pattern, which is scaled and turning, so it is
        // converted to world space first. The dot's position is in this layer's space; the two
        // compare correctly as long as the layer itself stays unmoved and unscaled.
        if (pattern->convertToWorldSpace(ring->getPosition()).distance(at) < kContactDistance) {
          contact = true;
          break;
        }
      }
      if (contact) break;
    }
    if (contact) die();
  }

  std::string text = formatString("%d", score);
  // The label is touched only when the number changes, not in each frame.
  if (text != shownScore) {
    scoreLabel->setString(text);
    shownScore = std::move(text);
  }
}

// Ends the run. The old effects are stopped before the bang starts, or it would be cut off with
// them, and the loop's id is forgotten because that loop no longer plays. The end layer follows
// after one second, which leaves time for the explosion.
void DodgeRings::die() {
  dead = true;
  holding = false;
  Audio::instance().stopAllEffects();
  runningLoop = Audio::NoEffect;
  Audio::instance().playEffect("boom.mp3");
  scheduleOnce(
      "showEndLayer", [this](float t) { showEndLayer(t); }, 1.0f);
  ParticleSystem* bomb = art.particles("p_bomb.plist");
  bomb->setPosition(player->getPosition());
  bomb->setScale(2);
  addChild(bomb, 13);
  // Stops new particles; those already out live on to their end.
  player->setEmissionRate(0);
}

bool DodgeRings::onTouchBegan(Touch*) {
  if (panelShown) return false;
  if (restartAllowed) {
    Stage::instance().replaceScene(createScene());
    return false;
  }
  // The first touch both starts the run and begins a hold, so the scenery moves at once.
  if (!started) {
    started = true;
    tapToStart->runAction(FadeOut::create(0.6f));
  }
  // Covers the second between die and showEndLayer, when the panel is not up yet but a hold must
  // no longer begin.
  if (dead) {
    holding = false;
    return false;
  }
  // One loop at a time, even with a second finger down.
  stopRunningLoop();
  runningLoop = Audio::instance().playEffect("running.mp3", true);
  // Pulls the dot's particles downward while held, which gives it a trail; onTouchEnded sets the
  // pull back to zero.
  player->setGravity(Vec2(0, -2000));
  holding = true;
  return true;
}

void DodgeRings::onTouchMoved(Touch*) {}

// The touch is not used, so showPauseLayer may pass null to end a hold.
void DodgeRings::onTouchEnded(Touch*) {
  player->setGravity(Vec2(0, 0));
  // After die holding is already false, so lifting the finger then does not cut off the bang.
  if (holding) {
    Audio::instance().stopAllEffects();
    runningLoop = Audio::NoEffect;
  }
  holding = false;
}

// A cancelled hold is a release: otherwise the scene would scroll on with no finger down.
void DodgeRings::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void DodgeRings::menuCloseCallback(Ref*) {
  ELOG(kTag, "quit");
  Stage::instance().stopLoop();
}

// ---- pause panel ---------------------------------------------------------------------------

void DodgeRings::showPauseLayer(Ref*) {
  // Set by this panel and by the end layer, so neither a second pause nor a pause over the end
  // panel can open.
  if (panelShown) return;
  // A finger still down would scroll the run on under the panel: the pause ends the hold.
  if (holding) onTouchEnded(nullptr);
  const Vec2 c = VisibleArea::center();

  pauseBackground = art.sprite("dr_layer_bg.png");
  pauseBackground->setPosition(c);
  pauseBackground->setScale(1.4f);
  addChild(pauseBackground, 15);

  MenuItemImage* music = item("dr_button_music.png", [this](Ref* s) { musicButtonTapped(s); });
  MenuItemImage* sound = item("dr_button_sound.png", [this](Ref* s) { soundButtonTapped(s); });
  MenuItemImage* replay =
      item("dr_button_small_replay.png", [this](Ref* s) { replayButtonTapped(s); });
  MenuItemImage* play = item("dr_button_play.png", [this](Ref* s) { continueButtonTapped(s); });
  pauseMenu = Menu::create({music, sound, replay, play});
  pauseMenu->setPosition(c);
  MenuItemImage* items[4] = {music, sound, replay, play};
  // Offsets from the menu's position at the centre: on a screen 640 wide the items stand at 215,
  // 285, 355 and 425.
  for (int i = 0; i < 4; ++i) items[i]->setPosition(kPauseItemX[i], 0);
  addChild(pauseMenu, 30);

  panelShown = true;
  // Stops the spin of the patterns present now. addPattern checks pauseMenu and pauses those made
  // while the panel is up.
  for (const RefPtr<Node>& pattern : patterns) pattern->pause();

  SoundSwitch::showStates(music, sound);
}

void DodgeRings::continueButtonTapped(Ref*) {
  // Without an open pause menu there is nothing to close, and pauseBackground may be null.
  if (!pauseMenu) return;
  pauseBackground->removeFromParent();
  pauseBackground = nullptr;
  // Its own item is running this callback: keep the menu alive to the end of the frame.
  pauseMenu->retain();
  pauseMenu->autorelease();
  pauseMenu->removeFromParent();
  pauseMenu = nullptr;
  panelShown = false;
  // Only the spin resumes; scrolling waits for a new touch, because opening the panel ended the
  // hold.
  for (const RefPtr<Node>& pattern : patterns) pattern->resume();
}

// Serves both the pause panel and the end panel. The new scene reads its state afresh in init, and
// onExit stops a loop still playing in this one.
void DodgeRings::replayButtonTapped(Ref*) { Stage::instance().replaceScene(createScene()); }

void DodgeRings::musicButtonTapped(Ref* sender) { SoundSwitch::toggleMusic(sender, 1.0f); }

void DodgeRings::soundButtonTapped(Ref* sender) { SoundSwitch::toggleSound(sender, 1.0f); }

// ---- end layer -----------------------------------------------------------------------------

void DodgeRings::prepareEndLayer() {
  // Builds the end layer's title, panel and labels while the scene is being set up and keeps them
  // outside it; showEndLayer then only has to fill in the texts and attach them.
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  overLabel = Label::create("GAME OVER", kFont, kOverSize);
  overLabel->setHorizontalAlignment(TextHAlign::Center);
  // Above the visible top, from where showEndLayer drops it to the centre.
  overLabel->setPosition(c.x, top + 200);

  std::string panelFile = "endNode.ccbi";
  if (GameShare::chinese()) {
    // A Chinese panel that is missing falls back to the plain one, which still has its buttons.
    if (FileSystem::instance().exists("endNode_cn.ccbi")) {
      panelFile = "endNode_cn.ccbi";
    } else {
      ELOG_WARN(kTag, "no endNode_cn.ccbi; the end layer uses endNode.ccbi");
    }
  }
  Node* panel = art.sceneFile(panelFile, this, LoaderLibrary::createDefault());
  madePanel = panel;
  ResultPanel::reserveActions(panel);
  panel->setScale(1);
  // Lets the panel's opacity reach its children, so the single fade in showEndLayer brings up the
  // buttons and numbers too.
  panel->setCascadeOpacity(true);
  panel->setOpacity(0);
  panel->setPosition(-500, -500);

  if (Node* box = panel->getChildByTag(11)) {
    box->setScale(1.5f);
  } else {
    ELOG_ERROR(kTag, "end panel has no node 11");
  }

  // Gives the position of a marker node in the panel; a missing marker is logged and yields the
  // panel's origin.
  auto place = [panel](int tag) {
    if (Node* mark = panel->getChildByTag(tag)) return mark->getPosition();
    ELOG_ERROR(kTag, "end panel has no node %d", tag);
    return Vec2();
  };
  // Their texts are the run's, set as it ends.
  shownLabel = Label::create("", kFont, kShownSize);
  // Anchored at the left middle, so longer numbers grow to the right of their marker.
  shownLabel->setAnchor(Vec2(0, 0.5f));
  shownLabel->setHorizontalAlignment(TextHAlign::Left);
  shownLabel->setPosition(place(14));
  bestLabel = Label::create("", kFont, kBestSize);
  bestLabel->setAnchor(Vec2(0, 0.5f));
  bestLabel->setHorizontalAlignment(TextHAlign::Left);
  bestLabel->setPosition(place(15));
  for (Label* label : {shownLabel.get(), bestLabel.get()})
    label->reserveText(ResultPanel::kNumberRoom);

  endLayerMenu(panel);
}

void DodgeRings::showEndLayer(float) {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  // Stays set until the scene is replaced, so from here on touches and the pause button are
  // refused.
  panelShown = true;
  player->runAction(FadeOut::create(0.3f));

  Label* over = overLabel.get();
  addChild(over, 11);
  // Both actions run at once: the title reaches the centre after 0.2 seconds, waits until 1.3, and
  // has moved down by the visible height at 1.5. The panel's fade starts at 1.6, when the title is
  // out of its way.
  over->runAction(EaseIn::create(MoveTo::create(0.2f, c), 0.7f));
  over->runAction(Sequence::create(
      {Delay::create(1.3f), EaseIn::create(MoveBy::create(0.2f, Vec2(0, -top)), 0.7f)}));

  Settings& settings = Settings::instance();
  std::map<std::string, std::string> params;
  // Only a higher score replaces the best and adds it to the message; an equal one does not. The
  // message itself is sent either way.
  if (settings.getInt(StoreKeys::kDataBest, 0) < score) {
    settings.setInt(StoreKeys::kDataBest, score);
    params[MessageParams::kBest] = formatString("%d", score);
  }
  Bridge::instance().send(Messages::kShowFullScreenAds, params);

  for (Node* child : getChildren())
    if (child->getTag() == kHudTag) child->runAction(FadeOut::create(0.2f));
  player->setEmissionRate(0);

  // An empty madePanel means that the panel has already been handed to the scene.
  if (!madePanel || madePanel->getParent()) return;
  endPanel = madePanel.get();
  // The scene takes its reference before madePanel gives up the other one, so the panel stays
  // alive.
  addChild(endPanel, 13);
  madePanel = nullptr;
  shownLabel->setString(scoreLabel->getString());
  endPanel->addChild(shownLabel.get());
  // Read after the update above, so a new record appears here at once.
  bestLabel->setString(formatString("%d", settings.getInt(StoreKeys::kDataBest, 0)));
  endPanel->addChild(bestLabel.get());

  // The two steps of zero length hide the panel and bring it from its parking place at -500. A
  // panel 960 high then meets the visible top: with a top of 1136 it stands at y 176. It is fully
  // shown after 1.9 seconds.
  endPanel->runAction(Sequence::create({FadeTo::create(0, 0), MoveTo::create(0, Vec2(0, top - 960)),
                                        Delay::create(1.6f), FadeIn::create(0.3f),
                                        Call::create([this] { onEndLayerShown(); })}));
}

// Connects the items inside the panel's menu to this scene's methods. A missing item is logged and
// the rest are still bound; without the menu none can be.
void DodgeRings::endLayerMenu(Node* panel) {
  auto* menu = dynamic_cast<Menu*>(panel->getChildByTag(50));
  if (!menu) {
    ELOG_ERROR(kTag, "end panel has no menu 50");
    return;
  }
  struct Binding {
    int tag;
    void (DodgeRings::*handler)(Ref*);
  } bindings[] = {{3, &DodgeRings::replayButtonTapped},
                  {4, &DodgeRings::shareButtonTapped},
                  {5, &DodgeRings::rankButtonTapped},
                  {6, &DodgeRings::rateButtonTapped}};
  const bool android = Device::platform() == Platform::Android;
  for (const Binding& b : bindings) {
    auto* entry = dynamic_cast<MenuItemImage*>(menu->getChildByTag(b.tag));
    if (!entry) {
      ELOG_ERROR(kTag, "end panel menu has no item %d", b.tag);
      continue;
    }
    auto handler = b.handler;
    // The method pointer is captured by value, because the bindings table is gone once this
    // function returns.
    entry->setCallback([this, handler](Ref* s) { (this->*handler)(s); });
    // On Android only replay, item 3, remains visible; share, rank and rate are hidden there.
    if (b.tag != 3) entry->setVisible(!android);
  }
}

void DodgeRings::onEndLayerShown() { restartAllowed = true; }

void DodgeRings::shareButtonTapped(Ref*) { GameShare::sendScreenshot(kTag, score); }

void DodgeRings::rankButtonTapped(Ref*) { Bridge::instance().send(Messages::kPopRank); }

void DodgeRings::rateButtonTapped(Ref*) { Bridge::instance().send(Messages::kPopRate); }
