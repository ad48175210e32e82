#include "Endure/EndureGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

#include "Endure/EndureShare.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/QMAlertView.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

constexpr GameArt art("endure");

namespace {

// Layout values snap to 1/256 px: sums and differences of such values stay exact in float.
float onGrid(double v) { return static_cast<float>(std::round(v * 256.0) / 256.0); }

Action* delayThen(float seconds, std::function<void()> fn) {
  return Sequence::create({Delay::create(seconds), Call::create(std::move(fn))});
}

}  // namespace

Scene* EndureGame::createScene() {
  Scene* scene = Scene::create();
  if (EndureGame* layer = create()) scene->addChild(layer);
  return scene;
}

EndureGame* EndureGame::create() {
  EndureGame* layer = new (std::nothrow) EndureGame();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool EndureGame::init() {
  if (!Layer::init()) return false;
  preloaded = ScenePreload::create();
  preload(preloaded.get());
  initData();
  setupUILayer();
  prepareGameOver();
  return true;
}

void EndureGame::preload(ScenePreload* into) {
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound :
       {"fail.mp3", "rock_crash.mp3", "rock_fall.mp3", "rock_shake.mp3", "walk.mp3"})
    Audio::instance().preloadEffect(sound);
  ResultPanel::preload(into, "endNode.ccbi", {30, 50});
  // The smoke and blood it builds, read once here: the scene's own build then parses nothing.
  for (const char* file :
       {"ms_smoke_down.ccbi", "ms_smoke_down_con.ccbi", "ms_smoke_close.ccbi", "ms_blood.ccbi"})
    into->addSceneFile(file);
  into->addText("ws.ttf", kLevelFontSize, QMHelper::getInstance()->localizedString("LEVEL") + ":");
  // The faces and figures the player's state shows, found on their sheet before play.
  for (const char* picture :
       {"ms_face_01.png", "ms_face_02.png", "ms_face_03.png", "ms_face_04.png", "ms_face_05.png",
        "ms_robbers.png", "ms_robbers_01.png"})
    into->addPicture(picture);
}

int EndureGame::safeColumnCount(int level) {
  if (level <= 4) return QMHelper::randomIndex(2) + 2;
  if (level <= 9) return 2;
  return 1;
}

float EndureGame::baseFloorTop(float top) {
  return onGrid(static_cast<double>(top) * 80 / 568 + 50);
}

float EndureGame::basicGap(float top) { return onGrid(static_cast<double>(top) * 140 / 568); }

int EndureGame::faceStateForGap(float gap) {
  if (gap > 40) return 4;
  if (gap > 30) return 3;
  if (gap > 0) return 2;
  return 1;
}

void EndureGame::initData() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();

  world = Node::create();
  addChild(world, 4);
  srand48(static_cast<long>(Device::nowSeconds()));

  robber = art.sprite("ms_robbers.png");
  world->addChild(robber, 4);
  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);

  leftArrow = art.sprite("ms_button_arrows.png");
  leftArrow->setScale(-1, 1);
  leftArrow->setPosition(60, 100);
  leftArrow->setOpacity(0);
  addChild(leftArrow, 30);
  rightArrow = art.sprite("ms_button_arrows.png");
  rightArrow->setPosition(right - 60, 100);
  rightArrow->setOpacity(0);
  addChild(rightArrow, 30);

  Sprite* bg = art.sprite("ms_bg.png");
  bg->setPosition(c);
  addChild(bg, 1);
  Sprite* dark = art.sprite("ms_bg_black.png");
  QMHelper::scaleToSize(dark, Stage::instance().getVisibleSize());
  dark->setPosition(c);
  addChild(dark, 7);
  Sprite* grass = art.sprite("ms_grass.png");
  grass->setPosition(c.x, top - grass->getContentSize().height / 2);
  addChild(grass, 35);

  smokeDown = art.sceneFile("ms_smoke_down.ccbi", nullptr, LoaderLibrary::createDefault());
  smokeDown->setPosition(c.x, top - 150);
  addChild(smokeDown, 8);
  smokeDownCon = art.sceneFile("ms_smoke_down_con.ccbi", nullptr, LoaderLibrary::createDefault());
  smokeDownCon->setPosition(c.x, top - 150);
  addChild(smokeDownCon, 8);
  smokeClose = art.sceneFile("ms_smoke_close.ccbi", nullptr, LoaderLibrary::createDefault());
  smokeClose->setPosition(c);
  addChild(smokeClose, 8);
  blood = art.sceneFile("ms_blood.ccbi", nullptr, LoaderLibrary::createDefault());
  blood->setVisible(false);
  world->addChild(blood, 8);

  face = art.sprite("ms_face_01.png");
  face->setTag(0);
  world->addChild(face, 9);
  updateCharFacePos();
  scheduleUpdate();

  playButton = Button::create("ms_button_play.png", "", "ws.ttf", 0);
  playButton->setPosition(c);
  playButton->addHandler(ButtonEvent::UpInside,
                         memberHandler(this, &EndureGame::startButtonTapped));
  addChild(playButton.get(), 100);

  // A level's draw of its safe columns, in room for every column.
  columnOrder.reserve(static_cast<size_t>(columnCount));
  safeColumns.reserve(static_cast<size_t>(columnCount));
  placeBlocks(8);
}

void EndureGame::updateScoreLabel() {
  const std::string word = QMHelper::getInstance()->localizedString("LEVEL");
  const std::string text = formatString("%s:%d", word.c_str(), level);
  if (levelLabel) {
    levelLabel->setString(text);
    return;
  }
  levelLabel = Label::create(text, "ws.ttf", kLevelFontSize);
  // Room for the word, the colon and the most digits a level can have: a level of more digits
  // than the ones before lays out in place.
  levelLabel->reserveText(word.size() + 1 + std::numeric_limits<int>::digits10 + 1);
  levelLabel->setOpacity(0);
  levelLabel->setPosition(VisibleArea::rightX() - 100, VisibleArea::topY() - 70);
  addChild(levelLabel, 17);
}

void EndureGame::placeBlocks(int columns) {
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();

  faceState = 0;
  level += 1;
  updateScoreLabel();

  const int safe = safeColumnCount(level);
  std::vector<int>& order = columnOrder;
  order.resize(static_cast<size_t>(columnCount));
  std::iota(order.begin(), order.end(), 0);
  // Fisher-Yates over the shared draws, so a fixed seed gives a fixed level.
  for (int i = columnCount - 1; i > 0; --i)
    std::swap(order[i], order[QMHelper::randomIndex(i + 1)]);
  safeColumns.assign(order.begin(), order.begin() + std::min(safe, columnCount));

  const float floorBase = baseFloorTop(top);
  const float gap = basicGap(top);
  for (int i = 0; i < columns; ++i) {
    const float lowerTop = floorBase + 15.0f * QMHelper::randomIndex(8);
    float gapTop = lowerTop + gap;
    if (std::find(safeColumns.begin(), safeColumns.end(), i) != safeColumns.end())
      gapTop = lowerTop + gap + 15.0f * QMHelper::randomIndex(4) + 25;
    const float x = right / columns * i;

    if (static_cast<size_t>(i) >= upperBlocks.size()) {
      EndureBlock* upper = createBlockWithLength(top - gapTop, true);
      EndureBlock* lower = createBlockWithLength(lowerTop, false);
      if (!upper || !lower) return;
      world->addChild(upper, 6);
      world->addChild(lower, 6);
      upper->setPosition(x, top);
      lower->setPosition(x, -50);
      upperBlocks.emplace_back(upper);
      lowerBlocks.emplace_back(lower);
    }
    EndureBlock* upper = upperBlocks[static_cast<size_t>(i)].get();
    EndureBlock* lower = lowerBlocks[static_cast<size_t>(i)].get();
    upper->setOriginalPos(Vec2(x, gapTop));
    lower->setOriginalPos(Vec2(x, lowerTop));
    for (EndureBlock* block : {upper, lower}) {
      block->runAction(
          Sequence::create({Delay::create(0.1f),
                            EaseIn::create(MoveTo::create(0.2f, block->getOriginalPos()), 1.0f)}));
    }
  }

  if (level == 1) playerIndex = QMHelper::randomIndex(static_cast<int>(upperBlocks.size()));

  face->setVisible(true);
  inputEnabled = true;

  if (!started) {
    for (const RefPtr<EndureBlock>& upper : upperBlocks) {
      upper->setPosition(upper->getOriginalPos());
      upper->stopAllActions();
      if (ShakeAction* tremble = ShakeAction::createWithStrength(10, 0, 1))
        upper->runAction(RepeatForever::create(tremble));
    }
  } else {
    world->runAction(delayThen(0.5f, [this] { prepareToCrush(0); }));
  }
}

EndureBlock* EndureGame::createBlockWithLength(float length, bool isUpper) {
  EndureBlock* block = EndureBlock::create();
  if (!block) return nullptr;
  int count = static_cast<int>(length / stoneHeight + 2);
  if (isUpper)
    count = static_cast<int>(count + static_cast<double>(VisibleArea::topY()) * 0.7 / stoneHeight);
  for (int j = 0; j < count; ++j) {
    Sprite* stone = art.sprite(formatString("ms_stone_0%d.png", QMHelper::randomIndex(4) + 1));
    const float half = stoneHeight / 2;
    const float y = isUpper ? stoneHeight * j + half : -(stoneHeight * j) - half;
    stone->setPosition(stone->getContentSize().width / 2, y);
    block->addChild(stone);
  }
  return block;
}

void EndureGame::onEnter() { Layer::onEnter(); }
void EndureGame::onExit() { Layer::onExit(); }

void EndureGame::update(float) {
  updateCharFacePos();
  updatePlayerStandingIndex();
}

void EndureGame::updateCharFacePos() {
  face->setPosition(robber->getPositionX() + standOffset, robber->getPositionY() + standOffset);
  if (face->getTag() == faceState) return;
  const std::string picture = formatString("ms_face_0%d.png", faceState + 1);
  if (!face->setTexture(picture)) ELOG_ERROR(art.getTag(), "missing picture %s", picture.c_str());
  face->setTag(faceState);
  const char* figure = faceState == 2 ? "ms_robbers_01.png" : "ms_robbers.png";
  if (!robber->setTexture(figure)) ELOG_ERROR(art.getTag(), "missing picture %s", figure);
}

void EndureGame::updatePlayerStandingIndex() {
  if (lowerBlocks.empty()) return;
  if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= lowerBlocks.size()) playerIndex = 0;
  standingBlock = lowerBlocks[static_cast<size_t>(playerIndex)].get();
  robber->setPosition(standingBlock->getOriginalPos().x + standOffset,
                      standingBlock->getPositionY() + standOffset);
}

bool EndureGame::onTouchBegan(Touch* touch) {
  if (!inputEnabled) return false;
  if (touch->getLocation().x <= VisibleArea::center().x) {
    leftButtonTapped(nullptr, ButtonEvent::UpInside);
    robber->setScale(-1, 1);
  } else {
    rightButtonTapped(nullptr, ButtonEvent::UpInside);
    robber->setScale(1, 1);
  }
  Audio::instance().playEffect("walk.mp3");
  return false;
}

void EndureGame::onTouchMoved(Touch*) {}
void EndureGame::onTouchEnded(Touch*) {}

void EndureGame::leftButtonTapped(Ref*, ButtonEvent) {
  playerIndex -= 1;
  if (playerIndex < 0) playerIndex = columnCount - 1;
}

void EndureGame::rightButtonTapped(Ref*, ButtonEvent) {
  playerIndex += 1;
  if (playerIndex >= columnCount) playerIndex = 0;
}

void EndureGame::startButtonTapped(Ref*, ButtonEvent) {
  if (started) return;
  // The home controls only fade: they stay in place and keep answering their taps.
  for (Node* child : homeLayer->getChildren()) child->runAction(FadeOut::create(0.3f));
  if (levelLabel) levelLabel->runAction(FadeIn::create(0.2f));
  for (const RefPtr<EndureBlock>& upper : upperBlocks) {
    upper->stopAllActions();
    upper->setPosition(upper->getOriginalPos());
  }
  if (playButton)
    playButton->runAction(Sequence::create({FadeOut::create(0.3f), RemoveSelf::create()}));
  started = true;
  world->runAction(delayThen(0.8f, [this] { prepareToCrush(0); }));
  leftArrow->runAction(FadeIn::create(0.2f));
  rightArrow->runAction(FadeIn::create(0.2f));
}

void EndureGame::prepareToCrush(float) {
  const int mode = crushMode >= 0 && crushMode <= 2 ? crushMode : QMHelper::randomIndex(3);
  startCrush(mode);
}

void EndureGame::startCrush(int mode) {
  if (upperBlocks.empty() || upperBlocks.size() != lowerBlocks.size()) return;
  lastMode = mode;
  minGap = 99999;
  double sum = 0;
  for (size_t i = 0; i < upperBlocks.size(); ++i) {
    const float gap = upperBlocks[i]->getOriginalPos().y - lowerBlocks[i]->getOriginalPos().y;
    if (gap < minGap) minGap = gap;
    sum += mode == 2 ? upperBlocks[i]->getPositionY() : lowerBlocks[i]->getPositionY();
  }
  meanY = static_cast<float>(sum / upperBlocks.size());
  const float drop = minGap;

  for (size_t i = 0; i < upperBlocks.size(); ++i) {
    EndureBlock* upper = upperBlocks[i].get();
    EndureBlock* lower = lowerBlocks[i].get();
    const Vec2 at = upper->getPosition();
    if (mode == 0) {
      upper->setTargetPos(Vec2(at.x, at.y - drop));
      upper->runAction(Sequence::create({ShakeAction::createWithStrength(1.0f, 0, 5),
                                         EaseIn::create(MoveBy::create(0.4f, Vec2(0, -drop)), 2)}));
    } else if (mode == 1) {
      upper->setTargetPos(Vec2(at.x, at.y - drop));
      upper->runAction(Sequence::create(
          {ShakeAction::createWithStrength(1.0f, 0, 5),
           EaseIn::create(MoveBy::create(0.3f, Vec2(0, -drop / 2)), 2), Delay::create(0.4f),
           EaseIn::create(MoveBy::create(0.5f, Vec2(0, -drop / 2)), 2)}));
    } else {
      upper->setTargetPos(at);
      const Vec2 floorAt = lower->getPosition();
      lower->setTargetPos(Vec2(floorAt.x, floorAt.y + drop));
      lower->runAction(Sequence::create({ShakeAction::createWithStrength(1.0f, 0, 5),
                                         EaseIn::create(MoveBy::create(0.3f, Vec2(0, drop)), 2)}));
    }
  }

  art.runTimeline(smokeDown, "action");
  Audio::instance().playEffect("rock_shake.mp3");
  faceState = 1;

  const float mean = meanY;
  auto fall = [] { Audio::instance().playEffect("rock_fall.mp3"); };
  auto crashNow = [this, mode, mean] { crash(mode, mean); };
  std::vector<FiniteTimeAction*>& steps = crushSteps;  // kept: a crush costs no list
  steps.clear();
  if (mode == 0) {
    steps = {Delay::create(1.0f), Call::create([this, fall] {
               inputEnabled = false;
               fall();
             }),
             Delay::create(0.3f), Call::create(crashNow)};
  } else if (mode == 1) {
    steps = {Delay::create(1.0f), Call::create(fall),  Delay::create(0.4f),
             Call::create([] {}), Delay::create(0.7f), Call::create(crashNow)};
  } else {
    steps = {Delay::create(1.0f), Call::create(fall),  Delay::create(0.2f),
             Call::create([] {}), Delay::create(0.1f), Call::create(crashNow)};
  }
  steps.push_back(ShakeAction::createWithStrength(0.3f, 0, 4));
  steps.push_back(Delay::create(0.7f));
  steps.push_back(Call::create([this] { clearAndToNext(0); }));
  world->runAction(Sequence::create(steps));
}

float EndureGame::remainingGap(int mode) {
  // The figure is placed from its column first: a move in this very frame has not been drawn
  // yet, and the test must be of the column the figure is in.
  updatePlayerStandingIndex();
  const size_t i = static_cast<size_t>(playerIndex);
  const float ceiling = upperBlocks[i]->getTargetPos().y;
  if (mode == 2) return ceiling - (lowerBlocks[i]->getTargetPos().y + standOffset);
  return ceiling - robber->getPositionY();
}

void EndureGame::crash(int mode, float mean) {
  if (mode != 0) inputEnabled = false;
  Audio::instance().playEffect("rock_crash.mp3");
  smokeClose->setPosition(VisibleArea::center().x, mean);
  art.runTimeline(smokeClose, "action");
  if (upperBlocks.empty()) return;

  const float gap = remainingGap(mode);
  if (gap < 5) {
    const Vec2 p = upperBlocks[static_cast<size_t>(playerIndex)]->getTargetPos();
    face->setVisible(false);
    blood->setPosition(p.x + 20, p.y);
    if (mode == 0)
      blood->setVisible(true);
    else
      blood->runAction(Sequence::create({Delay::create(0.1f), Show::create()}));
  }
  const int state = faceStateForGap(gap);
  if (state != 1) faceState = state;
}

void EndureGame::clearAndToNext(float) {
  if (upperBlocks.empty()) return;
  updatePlayerStandingIndex();
  const float gap =
      upperBlocks[static_cast<size_t>(playerIndex)]->getTargetPos().y - robber->getPositionY();
  if (gap < 5) {
    showGameOver();
    return;
  }
  world->runAction(delayThen(0.4f, [this] { placeBlocks(8); }));
}

void EndureGame::setupUILayer() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();

  homeLayer = Node::create();
  addChild(homeLayer, 99);
  Sprite* base = art.sprite("ms_home_buttonbase.png");
  base->setPosition(c);
  homeLayer->addChild(base);

  auto button = [this](const char* picture, void (EndureGame::*handler)(Ref*, ButtonEvent)) {
    Button* b = Button::create(picture, "", "ws.ttf", 0);
    b->addHandler(ButtonEvent::UpInside, memberHandler(this, handler));
    return b;
  };
  Sprite* logo = art.sprite("ms_logo.png");
  musicButton = button("cr_button_bgm.png", &EndureGame::musicButtonTapped);
  soundButton = button("cr_button_sound.png", &EndureGame::soundButtonTapped);
  moreAppsButton = button("cr_button_moregame.png", &EndureGame::moreAppsTapped);
  followButton = button("cr_button_facebook.png", &EndureGame::followUsButtonTapped);
  homeLayer->addChild(logo);
  homeLayer->addChild(musicButton);
  homeLayer->addChild(soundButton);
  homeLayer->addChild(moreAppsButton);
  homeLayer->addChild(followButton);

  musicButton->setPosition(30, top - 30);
  soundButton->setPosition(80, top - 30);
  moreAppsButton->setPosition(30, 30);
  followButton->setPosition(right - 30, 30);
  logo->setPosition(c.x, c.y + 100);

  SoundSwitch::showStates(musicButton, soundButton);
}

void EndureGame::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, kMusicOnVolume);
}

void EndureGame::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, kSoundOnVolume);
}

void EndureGame::moreAppsTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kMoreApps); }

void EndureGame::followUsButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kOpenFacebook);
}

void EndureGame::prepareGameOver() {
  endPanel.makeDimmer(Color3B(0, 0, 0), 150);
  RefPtr<LoaderLibrary> library(LoaderLibrary::createDefault());
  if (Node* node = endPanel.makePanel("endNode.ccbi", library.get()))
    node->setScale(VisibleArea::topY() / 568);
  if (Label* shown = endPanel.restyleLabel(2, "ws.ttf", 30, Color4B(119, 0, 8, 255)))
    shown->setFont("ws.ttf", 50);
  endPanel.restyleLabel(3, "ws.ttf", 30, Color4B(112, 112, 112, 255));
  endPanel.removeChild(4);
  endPanel.bindButtons(this);
}

void EndureGame::showGameOver() {
  if (gameOver) return;
  gameOver = true;
  const int score = level - 1;

  // The counter advances at every run that reached level 11, so the prompt comes back at every
  // fifth of them.
  if (level >= 11) {
    Settings& settings = Settings::instance();
    const int asked = settings.getInt(StoreKeys::kEndureShareAsked, 0);
    if (asked % EndureShare::kPromptEvery == 0) {
      QMAlertView* box = QMAlertView::createWithMessage(
          EndureShare::promptFor(level), true, [this](Ref* b) { shareResult(b); }, nullptr);
      if (box) box->showInNode(this);
    }
    settings.setInt(StoreKeys::kEndureShareAsked, asked + 1);
  }

  ResultPanel& panel = endPanel;
  panel.setScore(score);
  panel.attachDimmer(100);
  Audio::instance().playEffect("fail.mp3");
  panel.attachPanel(101);
  ResultPanel::showNumber(panel.getScoreLabel(), score);
  panel.readBest();
  panel.settleBest(StoreKeys::kBest, -1);
  panel.sendAdsNow();
  ResultPanel::showNumber(panel.getBestLabel(), panel.getBest());
  panel.showButtonsInTurn();
  resultPanel = panel.getPanel();
  scoreLabel = panel.getScoreLabel();
  bestLabel = panel.getBestLabel();
}

void EndureGame::shareResult(Ref*) { shareButtonTapped(nullptr, ButtonEvent::UpInside); }

void EndureGame::shareButtonTapped(Ref*, ButtonEvent) {
  GameShare::send(EndureShare::text(level - 1));
}

void EndureGame::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}

void EndureGame::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void EndureGame::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}
