/*
 * Builds a one-back memory round and drives it through the state field, which decides whether a
 * tap starts the run, answers count and the clock moves. Creation preloads the art and sounds,
 * puts the first vegetable on screen and waits; a touch leads through beginAnswering to
 * changeTubers, which sends the old vegetable out and a new one in. The answer buttons end in
 * winAtButton, which scores and calls changeTubers again or ends the run, while update ends it
 * when the time is up. gameOver then shows the result panel, or off Android an offer that can lead
 * back into play through letsSaveMe.
 */
#include "Tuber/TuberGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/QMAlertView.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "Tuber/TuberCarrotShop.h"
#include "Tuber/TuberMain.h"
#include "Tuber/TuberPopShop.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("tuber");

namespace {

const char* kTag = TuberMain::kTag;

// The outlined labels of play, in points.
const float kStartSize = 26, kTimeOutSize = 30, kBigOutline = 3;
const float kCountdownSize = 100, kCountdownOutline = 5;
const float kTipSize = 20;
// The result panel's score and best.
const float kPanelSize = 30;
// A right answer's tick: shown, then faded out.
const float kTickShown = 0.1f, kTickFade = 0.2f;

bool onAndroid() { return Device::platform() == Platform::Android; }

// Narrowed after the product, so fd x 0.7 rounds once.
float part(float seconds, double factor) { return static_cast<float>(seconds * factor); }

void effect(const char* file, bool loop = false) { Audio::instance().playEffect(file, loop); }

}  // namespace

// A layer that could not be made leaves the scene empty, so the caller still gets a scene to run.
Scene* TuberGame::createScene() {
  Scene* scene = Scene::create();
  if (TuberGame* layer = create()) scene->addChild(layer);
  return scene;
}

// The nothrow new gives null instead of throwing, and deleting null does nothing, so one failure
// path serves both cases. The layer comes back autoreleased: the caller must give it a parent, as
// createScene does, or it is freed.
TuberGame* TuberGame::create() {
  TuberGame* layer = new (std::nothrow) TuberGame();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// The qualified Layer::init call bypasses the override in this class, so neither initData nor
// prepareGameOver runs. built stays false, which keeps onEnter from asking for parameters and
// onTouchBegan from starting a run, and the empty level table makes changeTubers return at once.
TuberGame* TuberGame::create(const std::string&) {
  TuberGame* layer = new (std::nothrow) TuberGame();
  if (layer && layer->Layer::init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

TuberGame::~TuberGame() {
  // A late reply finds no handler.
  Bridge::instance().removeGroup(ReplyGroups::kTuberGameQMHelperSelectors);
}

// Everything that play will need is prepared here, so that no file, text or sound has to be loaded
// during a flight or a countdown. It fails only when the base initialization does, and create then
// deletes the layer.
bool TuberGame::init() {
  if (!Layer::init()) return false;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"button_no.mp3", "button_yes.mp3", "clock.mp3", "gameover.mp3",
                            "ready.mp3", "switch.mp3", "timeup.mp3"})
    Audio::instance().preloadEffect(sound);
  preloaded->addSceneFile(PauseMenu::kFile);
  ResultPanel::preload(preloaded.get(), "endNode.ccbi", {30}, TuberMain::kFont);
  // The panel's two formats as the device's language has them (not the file's texts), without
  // their "%d": the digits come with any text.
  std::string formats = GameShare::checkedFormat(TuberMain::kTag, "SCORE : %d", "d") +
                        GameShare::checkedFormat(TuberMain::kTag, "BEST : %d", "d");
  // Each pass takes out one placeholder, so the loop ends when none is left. With the texts as
  // written above, "SCORE : %dBEST : %d" loses the one at 8, then the one at 15, and "SCORE : BEST
  // : " remains.
  for (size_t at = formats.find("%d"); at != std::string::npos; at = formats.find("%d"))
    formats.erase(at, 2);
  preloaded->addText(TuberMain::kFont, kPanelSize, formats);
  // The tip's second text, and the outlined labels play makes: the start, the time out, the
  // countdown after a continue, and the continue offer's message.
  QMHelper* helper = QMHelper::getInstance();
  preloaded->addText(TuberMain::kFont, kTipSize,
                     helper->localizedString("DOES THIS VEGETABLE MATCH THE PREVIOUS ONE?"));
  preloaded->addText(TuberMain::kFont, kStartSize, "START", kBigOutline);
  preloaded->addText(TuberMain::kFont, kTimeOutSize, helper->localizedString("TIME OUT"),
                     kBigOutline);
  // These are the characters of the four texts that resumeAfter3Counts shows in turn: 3, 2, 1 and
  // GO. Size and outline must match the ones used there.
  preloaded->addText(TuberMain::kFont, kCountdownSize, "321GO", kCountdownOutline);
  QMAlertView::preloadMessage(preloaded.get(), continueMessage(0));
  TuberCarrotShop::preload(preloaded.get());  // the offer's popup when no carrot is left
  initData();
  prepareGameOver();
  return true;
}

// The order matters: the level table must be filled before setuInGameUI, whose makeMarks reads the
// flight times, and before changeTubers, which does nothing without a row. The picture list must
// be there before the first vegetable is drawn from it.
void TuberGame::initData() {
  // Each row holds the score at which it is left, the flight time and the answer time in seconds.
  // The first row serves score 0 only, the second scores 1 and 2, and the last stays for the rest
  // of the run. The required scores must rise from row to row.
  levelInfos = {{1, 0.6f, 3.0f},  {3, 0.55f, 2.7f},  {5, 0.5f, 2.5f},
                {7, 0.45f, 2.2f}, {9, 0.4f, 2.0f},   {12, 0.35f, 1.5f},
                {15, 0.3f, 1.3f}, {20, 0.25f, 1.2f}, {25, 0.2f, 1.0f}};
  levelIndex = 0;

  // Milliseconds of the wall clock, wrapped to 32 bits (no signed overflow).
  const double now = Device::now();
  // Whole seconds and the fraction are handled apart in 64 bits and cut to 32 at the end. For
  // example, 12.3456 seconds gives 12 and about 345600 microseconds, so the seed is 12345.
  const int64_t seconds = static_cast<int64_t>(now);
  const int64_t micros = static_cast<int64_t>((now - static_cast<double>(seconds)) * 1e6);
  const uint32_t ms = static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000 + micros / 1000));
  srand48(static_cast<int32_t>(ms));

  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();
  const float top = VisibleArea::topY();

  Sprite* back = art.sprite("wt_playing_02.png");
  back->setPosition(c);
  QMHelper::scaleToSize(back, Size(right, top));
  addChild(back, 0);
  Sprite* front = art.sprite("wt_playing_01.png");
  front->setPosition(c.x, c.y - 20);
  QMHelper::scaleToSize(front, Size(right, top));
  addChild(front, 0);

  // A position in this list is the identity of a vegetable: it is stored as the sprite's tag and
  // compared by the answer handlers. The list must hold kTuberCount names, because indexes are
  // drawn from that constant and not from the list's size.
  tuberImages = {"wt_carrots.png", "wt_potato.png",   "wt_tomato.png",  "wt_broccoli.png",
                 "wt_onions.png",  "wt_cucumber.png", "wt_cabbage.png", "wt_eggplant.png",
                 "wt_peppers.png", "wt_pumpkin.png"};
  // Each vegetable's picture, and the answers' marks, found on their sheet now, not at their
  // first use.
  for (const std::string& image : tuberImages) TextureCache::instance().addImage(image);
  for (const char* image : {"wt_yes.png", "wt_no.png"}) TextureCache::instance().addImage(image);

  QMHelper* helper = QMHelper::getInstance();
  // The wrapping width is nine tenths of the screen cut to whole points: 375 gives 337.5 and so
  // 337. The label keeps this box when beginAnswering gives it the longer question.
  tipLabel =
      Label::create(helper->localizedString("REMEMBER THIS VEGETABLE"), TuberMain::kFont, kTipSize,
                    Size(static_cast<float>(static_cast<unsigned>(right * 0.9f)), 120),
                    TextHAlign::Center, TextVAlign::Top);
  tipLabel->setPosition(c.x, 115);
  tipLabel->setTextColor(Color4B(0, 0, 0, 255));
  addChild(tipLabel, 5);

  // Starts invisible and fades in after 0.7 seconds, while a separate endless action makes it
  // swell and shrink every 0.8 seconds. beginAnswering fades it out; the pulse goes on unseen.
  tapLabel = Label::create(helper->localizedString("TAP TO START"), TuberMain::kFont, 18);
  tapLabel->setPosition(c.x, 120);
  tapLabel->setTextColor(Color4B(0, 0, 0, 255));
  tapLabel->setOpacity(0);
  tapLabel->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.4f, 1.2f), ScaleTo::create(0.4f, 1.0f)})));
  tapLabel->runAction(Sequence::create({Delay::create(0.7f), FadeIn::create(0.2f)}));
  addChild(tapLabel, 5);

  currentTuber = nullptr;
  previousTuber = nullptr;
  // The changeTubers call below leaves the state alone when there is no vegetable yet, so the
  // scene stays in kWaiting and the player can study the first one until the tap.
  state = kWaiting;
  score = 0;
  setuInGameUI();
  built = true;
  changeTubers();

  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  scheduleUpdate();
}

// Builds the play controls under one node and keeps them hidden until beginAnswering. The level
// table must already be filled, since makeMarks is called from here.
void TuberGame::setuInGameUI() {
  const float right = VisibleArea::rightX();
  const float top = VisibleArea::topY();

  inGameUI = Node::create();
  addChild(inGameUI, 5);
  Sprite* frame = art.sprite("wt_time.png");
  frame->setPosition(50, top - 70);
  inGameUI->addChild(frame);

  timer = ProgressTimer::create(art.sprite("wt_time_01.png"));
  timer->setType(ProgressTimer::Type::Radial);
  timer->setReverseDirection(true);
  timer->setPosition(53, top - 73);
  timer->setPercentage(100);
  timer->setVisible(false);
  inGameUI->addChild(timer);

  // With cascading opacity one fade of this node carries its children along, so beginAnswering
  // needs a single FadeIn for frame, timer, buttons and score.
  inGameUI->setCascadeOpacity(true);
  inGameUI->setOpacity(0);

  yesButton = TuberMain::button("wt_button_yes.png");
  noButton = TuberMain::button("wt_button_no.png");
  yesButton->setPosition(right - 80, 80);
  noButton->setPosition(80, 80);
  yesButton->addHandler(ButtonEvent::UpInside, memberHandler(this, &TuberGame::trueButtonTapped));
  noButton->addHandler(ButtonEvent::UpInside, memberHandler(this, &TuberGame::falseButtonTapped));
  yesButton->setVisible(false);
  noButton->setVisible(false);
  inGameUI->addChild(yesButton);
  inGameUI->addChild(noButton);
  // Comes after both buttons exist, because it also reserves room for the marks among their
  // children.
  makeMarks();

  Sprite* backing = art.sprite("wt_number_hoops.png");
  backing->setPosition(right - 60, top - 70);
  inGameUI->addChild(backing);
  scoreLabel = Label::create("0", TuberMain::kFont, 30);
  scoreLabel->setPosition(right - 60, top - 70);
  scoreLabel->setTextColor(Color4B(40, 194, 188, 255));
  inGameUI->addChild(scoreLabel);
}

void TuberGame::onEnter() {
  Layer::onEnter();
  // From here on getonlineParams gives an empty map instead of null. shopOptionsShown answers no
  // in both cases, so the free offers stay hidden until a reply brings the key.
  onlineParams = ValueMap();
  if (onAndroid() || !built) return;
  // The handler is added before the request goes out, so that even an immediate reply finds it.
  runAction(Sequence::create(
      {Delay::create(0.7f), Call::create([this] {
         Bridge& bridge = Bridge::instance();
         bridge.addHandler(Replies::kReceiveOnlinParams, ReplyGroups::kTuberGameQMHelperSelectors,
                           this, [this](Node* s, const ValueMap* d) { receiveOnlinParams(s, d); });
         bridge.send(Messages::kGetOnlineParams);
       })}));
}

void TuberGame::onExit() { Layer::onExit(); }

const ValueMap* TuberGame::getonlineParams() const {
  return onlineParams ? &*onlineParams : nullptr;
}

void TuberGame::setonlineParams(const ValueMap& params) { onlineParams = params; }

// The first reply removes the handler, so one entry into the scene takes at most one set of
// parameters. A reply without data leaves the map as it was.
void TuberGame::receiveOnlinParams(Node*, const ValueMap* data) {
  Bridge::instance().removeGroup(ReplyGroups::kTuberGameQMHelperSelectors);
  if (data) setonlineParams(*data);
}

// Brings the next vegetable and restarts the answer time from the current level row. The first
// call only places a vegetable in the middle; each later one moves the current vegetable into the
// previous role, flies it out to the left and flies a new one in from the right. Callers must
// raise levelIndex beforehand if the new row is to apply to this flight.
void TuberGame::changeTubers() {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(levelInfos.size())) return;
  const LevelInfo& row = levelInfos[levelIndex];
  ELOG(kTag, "flying dur is %f,timeLimit is %f,flying dur is %f,currentLevelIndex %d,score req %d",
       row.flyingDuration, row.timeLimit, row.flyingDuration, levelIndex, row.scoreRequired);
  elapsed = 0;
  timeLimit = row.timeLimit;
  const float fd = row.flyingDuration;
  const Vec2 c = VisibleArea::center();
  const float y = c.y + 20;

  // Nothing to compare with yet: this vegetable only has to be remembered. It shrinks from double
  // size with a bounce while fading in, and no callback opens the answers.
  if (!currentTuber) {
    const int index = QMHelper::randomIndex(kTuberCount);
    currentTuber = art.sprite(tuberImages[index]);
    currentTuber->setPosition(c.x, y);
    currentTuber->setTag(index);
    currentTuber->setOpacity(0);
    currentTuber->setScale(2.0f);
    addChild(currentTuber, 1);
    currentTuber->runAction(
        Spawn::create({EaseBounceOut::create(ScaleTo::create(0.4f, 1.0f)), FadeIn::create(0.3f)}));
    return;
  }

  // The vegetable from two turns ago leaves the layer before the pointer is overwritten;
  // afterwards nothing here would refer to it and it would stay a child.
  if (previousTuber) previousTuber->removeFromParent();
  previousTuber = currentTuber;
  // Closes the answers during the flight: the button handlers want kAnswering, and update adds no
  // time in this state.
  state = kShowing;
  // A vegetable answered while still flying in must not finish its flight later: its end
  // would open the answers while the next one is on its way.
  previousTuber->stopAllActions();
  // Flies out to x equal to minus its own width, growing for the first 0.7 of the flight: with 0.6
  // seconds the growth takes 0.42.
  const float w = previousTuber->getContentSize().width;
  previousTuber->runAction(EaseOut::create(
      Spawn::create({MoveTo::create(fd, Vec2(-w, y)), ScaleTo::create(part(fd, 0.7), 1.5f)}), 2));

  // Half the draws repeat the previous vegetable on purpose, and the other half can still hit it
  // by chance. With even draws over ten kinds a match comes up in 0.5 + 0.5 x 0.1 = 55 percent of
  // the turns.
  const int index =
      QMHelper::random01() < 0.5 ? previousTuber->getTag() : QMHelper::randomIndex(kTuberCount);
  currentTuber = art.sprite(tuberImages[index]);
  const float w2 = currentTuber->getContentSize().width;
  currentTuber->setPosition(VisibleArea::rightX() + w2, y);
  currentTuber->setScale(1.5f);
  addChild(currentTuber, 1);
  effect("switch.mp3");
  // The callback stands after the spawned move and scale, so the answers open only once the
  // vegetable has reached the middle.
  currentTuber->runAction(Sequence::create(
      {EaseIn::create(
           Spawn::create({MoveTo::create(fd, Vec2(c.x, y)), ScaleTo::create(part(fd, 0.7), 1.0f)}),
           2),
       Call::create([this] { finishChangeTubers(); })}));
  currentTuber->setTag(index);
}

// Runs at the end of a flight started by changeTubers. Since elapsed was reset there and stood
// still in kShowing, the player gets the row's full answer time from this moment.
void TuberGame::finishChangeTubers() { state = kAnswering; }

// The first tap anywhere starts the run. The state leaves kWaiting at once, so further taps during
// the start text fail the check and cannot start it twice.
bool TuberGame::onTouchBegan(Touch*) {
  if (state != kWaiting || !built) return false;
  state = kShowing;
  Label* start = bigLabel("START", kStartSize, kBigOutline, 5);
  effect("ready.mp3");
  // The text grows for 1.3 seconds and stands for 0.5, so play begins 1.8 seconds after the tap,
  // while the text is still on screen.
  start->runAction(Sequence::create(
      {EaseBackOut::create(ScaleTo::create(1.3f, 1.0f)), Delay::create(0.5f),
       Call::create([this] { beginAnswering(); }), Delay::create(0.4f), FadeOut::create(0.2f)}));
  return false;
}

void TuberGame::onTouchMoved(Touch*) {}
void TuberGame::onTouchEnded(Touch*) {}

// The label is added at scale 0 and so is invisible: the caller must run a scaling action on it to
// make it appear.
Label* TuberGame::bigLabel(const std::string& text, float size, float outline, int z) {
  Label* label = Label::create(text, TuberMain::kFont, size);
  label->enableOutline(Color4B(255, 255, 255, 255), outline);
  label->setTextColor(Color4B(0, 0, 0, 255));
  label->setPosition(VisibleArea::center());
  label->setScale(0);
  addChild(label, z);
  return label;
}

// Turns the waiting scene into the running game: starts the looping clock sound, sends in the
// first vegetable to be judged and reveals the controls. The clock sound runs until gameOver stops
// all effects.
void TuberGame::beginAnswering() {
  effect("clock.mp3", true);
  timer->setVisible(true);
  changeTubers();
  // Must follow changeTubers, which has just set kShowing. This one flight can therefore be
  // answered while under way, and its 0.6 seconds count against the 3 seconds allowed.
  state = kAnswering;
  inGameUI->runAction(FadeIn::create(0.1f));
  yesButton->setVisible(true);
  noButton->setVisible(true);
  tapLabel->runAction(FadeOut::create(0.1f));
  tipLabel->setString(
      QMHelper::getInstance()->localizedString("DOES THIS VEGETABLE MATCH THE PREVIOUS ONE?"));
}

// Yes is right when both tags are equal. A sender that is no Button gives a null pointer, with
// which winAtButton still judges the answer but shows no mark.
void TuberGame::trueButtonTapped(Ref* sender, ButtonEvent) {
  if (state != kAnswering || !currentTuber || !previousTuber) return;
  winAtButton(currentTuber->getTag() == previousTuber->getTag(), dynamic_cast<Button*>(sender));
}

void TuberGame::falseButtonTapped(Ref* sender, ButtonEvent) {
  if (state != kAnswering || !currentTuber || !previousTuber) return;
  winAtButton(currentTuber->getTag() != previousTuber->getTag(), dynamic_cast<Button*>(sender));
}

// Makes the marks once so that answering creates no sprites. The references held here keep a mark
// alive while it is on no button, which lets spareMark hand it out again.
void TuberGame::makeMarks() {
  // A tick shows for kTickShown + kTickFade; answers come at least the shortest flight apart.
  float shortest = levelInfos.empty() ? 0 : levelInfos[0].flyingDuration;
  for (const LevelInfo& row : levelInfos) shortest = std::min(shortest, row.flyingDuration);
  // A tick lasts 0.3 seconds and the shortest flight 0.2, so 0.3 / 0.2 = 1.5 is rounded up to two
  // ticks. An empty table leaves shortest at 0 and takes the fallback of one tick, avoiding a
  // division by zero.
  const size_t alive =
      shortest > 0 ? static_cast<size_t>(std::ceil((kTickShown + kTickFade) / shortest)) : 1;
  ticks.clear();
  for (size_t i = 0; i < alive; ++i) ticks.emplace_back(art.sprite("wt_yes.png"));
  cross = art.sprite("wt_no.png");
  // Each button holds its own children and as many marks as can show at once.
  for (Button* b : {yesButton, noButton})
    if (b) b->reserveChildren(b->getChildrenCount() + alive);
}

// Having no parent is what marks a sprite as free. Ticks become free through their own RemoveSelf,
// the cross when letsSaveMe clears the buttons; no other bookkeeping is kept.
Sprite* TuberGame::spareMark(bool tick) {
  Sprite* found = nullptr;
  if (!tick) {
    if (cross && !cross->getParent()) found = cross.get();
  } else {
    for (const RefPtr<Sprite>& t : ticks)
      if (!t->getParent()) {
        found = t.get();
        break;
      }
  }
  // More at once than the flights allow (or none made): a fresh one.
  if (!found) return art.sprite(tick ? "wt_yes.png" : "wt_no.png");
  // As a fresh one: shown whole, and not left paused by a freeze it was taken away in.
  found->setOpacity(255);
  if (found->isPaused()) found->resume();
  return found;
}

// Settles one answer for both buttons: right here means that the player judged correctly, not that
// the vegetables match. A wrong answer ends the run; a right one scores and sends the next
// vegetable.
void TuberGame::winAtButton(bool right, Button* button) {
  // Puts a mark in the middle of the tapped button under kMarkTag, the tag by which letsSaveMe
  // finds it again. Without a button there is no mark.
  auto mark = [this, button](bool tick) -> Sprite* {
    if (!button) return nullptr;
    Sprite* s = spareMark(tick);
    const Size size = button->getContentSize();
    s->setPosition(size.width / 2, size.height / 2);
    button->addChild(s, 0, kMarkTag);
    return s;
  };
  if (!right) {
    effect("button_no.mp3");
    // The cross gets no action and so stays on the button after the run has ended, until a
    // continue removes it.
    mark(false);
    gameOver();
    return;
  }
  effect("button_yes.mp3");
  ++score;
  const int last = static_cast<int>(levelInfos.size()) - 1;
  // The level is raised before changeTubers reads it, so the new speed applies to the very next
  // flight. The first right answer makes the score 1 and moves to the second row; score 3 moves to
  // the third. The last row is never left, which keeps the index inside the table.
  if (score >= levelInfos[levelIndex].scoreRequired && levelIndex < last) ++levelIndex;
  if (Sprite* tick = mark(true))
    tick->runAction(Sequence::create(
        {Delay::create(kTickShown), FadeOut::create(kTickFade), RemoveSelf::create()}));
  changeTubers();
}

// Advances the answer clock while answers are open, and redraws timer and score each frame. Other
// methods therefore only change elapsed and score and leave the display to this one.
void TuberGame::update(float dt) {
  if (state == kAnswering) {
    elapsed += dt;
    if (elapsed >= timeLimit) {
      // Set at once, so this block runs a single time per timeout and the buttons are dead during
      // the 0.8 seconds before gameOver is called.
      state = kTimedOut;
      effect("timeup.mp3");
      Label* out = bigLabel(QMHelper::getInstance()->localizedString("TIME OUT"), kTimeOutSize,
                            kBigOutline, 5);
      out->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.8f, 1.0f)),
                                       Call::create([this] { gameOver(); }), Delay::create(0.4f),
                                       FadeOut::create(0.2f)}));
    }
  }
  // The share of time left, in percent: 0.75 of 3 seconds gone gives 75. The check on timeLimit
  // keeps the division from running before a level row has been applied.
  if (timer && timeLimit > 0) timer->setPercentage((1 - elapsed / timeLimit) * 100);
  if (scoreLabel) scoreLabel->setString(formatString("%d", score));
}

// Ends a run after a wrong answer or a timeout; a second call in kOver does nothing.
void TuberGame::gameOver() {
  if (state == kOver) return;
  // Silences the looping clock. It has to come before the closing sound, which it would otherwise
  // cut off as well.
  Audio::instance().stopAllEffects();
  effect("gameover.mp3");
  state = kOver;
  if (onAndroid())
    showGameOver();
  else
    showContinueOffer();
}

// With the texts as written here and 2 carrots it gives "Save me? (Cost 1 carrot)", a line break
// and "Remaining 2". It is static and takes the count so that init can preload the same wording.
std::string TuberGame::continueMessage(int carrots) {
  QMHelper* helper = QMHelper::getInstance();
  return helper->localizedString("Save me? (Cost 1 carrot)") + "\n" +
         formatString(GameShare::checkedFormat(TuberMain::kTag, "Remaining %d", "d").c_str(),
                      carrots);
}

// Reached from gameOver and again from shopBack, so the carrots are counted afresh each time and
// the message reflects what the shop changed. If the box cannot be made, the run goes on to its
// result instead of stopping without a way forward.
void TuberGame::showContinueOffer() {
  QMHelper* helper = QMHelper::getInstance();
  const int carrots = helper->getCountOfThings(CounterKeys::kHeart);
  QMAlertView* box = QMAlertView::createWithMessage(
      continueMessage(carrots), true, [this](Ref* b) { letsSaveMe(b); },
      [this](Ref* b) { dontSaveMe(b); });
  if (!box) {
    ELOG_ERROR(kTag, "the continue offer could not be made; showing the result");
    showGameOver();
    return;
  }
  // The text moves down 15 points, and the carrot picture goes above the middle of the box.
  if (Label* label = box->getLabel()) label->setPositionY(label->getPositionY() - 15);
  Sprite* carrot = art.sprite("wt_windows_carrots.png");
  carrot->setPosition(0, 90);
  box->addChild(carrot, 5);
  box->showInNode(this);
}

void TuberGame::shopBack(Node*) { showContinueOffer(); }

void TuberGame::dontSaveMe(Ref*) {
  runAction(Sequence::create({Delay::create(0.5f), Call::create([this] { showGameOver(); })}));
}

bool TuberGame::shopOptionsShown() const {
  if (!onlineParams) return false;
  auto it = onlineParams->find("showShopOptions");
  return it != onlineParams->end() && it->second.getType() == Value::Type::String &&
         it->second.asString() == "yes";
}

// With a carrot in hand it spends one and returns to play, keeping score and level. Without one it
// opens the shop, whose callback leads back to the offer.
void TuberGame::letsSaveMe(Ref*) {
  QMHelper* helper = QMHelper::getInstance();
  if (helper->getCountOfThings(CounterKeys::kHeart) > 0) {
    helper->changeCountOfThings(CounterKeys::kHeart, -1);
    elapsed = 0;
    // The frame step is paused through the countdown: show the full time now.
    if (timer) timer->setPercentage(100);
    state = kAnswering;
    // Several marks can share the tag, for instance a fading tick and the cross, and each lookup
    // returns one of them; the loop runs until none is left. Removed marks become spare again.
    for (Button* b : {yesButton, noButton})
      while (Node* m = b->getChildByTag(kMarkTag)) m->removeFromParent();
    // The flight is set up first and then frozen by resumeAfter3Counts, so the vegetable sets off
    // only after the countdown. The player must compare it with the vegetable on which the run
    // ended.
    changeTubers();
    resumeAfter3Counts();
    return;
  }
  if (TuberPopShop* shop =
          TuberPopShop::create([this](Node* s) { shopBack(s); }, shopOptionsShown()))
    addChild(shop, 600);
}

void TuberGame::freezeTree(bool pausing) {
  PauseMenu::freeze(this, PauseMenu::Walk::ThreeLevelsDeepestFirst, pausing);
}

// Holds the game still behind a countdown. The freeze must come before the window and the number
// are added: they are then not part of what was paused and keep moving, and the number's last step
// wakes the rest.
void TuberGame::resumeAfter3Counts() {
  freezeTree(true);
  const Vec2 c = VisibleArea::center();
  Sprite* window = art.sprite("wt_window_321.png");
  window->setScale(0);
  window->runAction(EaseBounceOut::create(ScaleTo::create(0.2f, 1.0f)));
  window->setPosition(c.x - 5, c.y - 5);
  addChild(window, 150);

  Label* count = Label::create("3", TuberMain::kFont, kCountdownSize);
  count->enableOutline(Color4B(255, 255, 255, 255), kCountdownOutline);
  count->setTextColor(Color4B(0, 0, 0, 255));
  count->setPosition(c);
  count->setScale(0);
  addChild(count, 151);
  // The raw pointer is enough because the number itself runs these steps.
  auto text = [count](const char* t) { return Call::create([count, t] { count->setString(t); }); };
  // The text changes to 2 after 1.2 seconds, to 1 after 2.3 and to GO after 3.4. At 3.8 number and
  // window fade together, Targeted carrying the window along, and play resumes at 4.0 seconds.
  count->runAction(Sequence::create(
      {Delay::create(0.1f), EaseBounceOut::create(ScaleTo::create(0.2f, 1.0f)), Delay::create(0.8f),
       ScaleTo::create(0.1f, 1.5f), text("2"), ScaleTo::create(0.2f, 1.0f), Delay::create(0.8f),
       ScaleTo::create(0.1f, 1.5f), text("1"), ScaleTo::create(0.2f, 1.0f), Delay::create(0.8f),
       ScaleTo::create(0.1f, 1.5f), text("GO"), ScaleTo::create(0.2f, 1.0f), Delay::create(0.2f),
       Spawn::create({EaseBackOut::create(ScaleTo::create(0.2f, 0.8f)), FadeOut::create(0.2f),
                      Targeted::create(window, FadeOut::create(0.2f))}),
       Call::create([this] { freezeTree(false); })}));
}

void TuberGame::cleanButtons() {
  for (Button* b : {yesButton, noButton})
    if (b) (void)b->getChildByTag(kMarkTag);
}

std::string TuberGame::shareTitle() { return GameShare::chinese() ? "块茎乱舞" : "Wobbly Tuber"; }

// Takes the score as it stands and the store link for the platform the game runs on.
std::string TuberGame::shareText() const {
  return GameShare::scoreText(kTag, GameShare::kScoreFormat, score, shareTitle(),
                              TuberMain::storeLink(Device::platform()));
}

// Child 2 of the panel is the score text and child 3 the best; showGameOver fills both in later.
// Button 19 leads home and is bound by itself, apart from the others. If the panel cannot be made
// there is nothing to restyle or bind.
void TuberGame::prepareGameOver() {
  const Color4B white(255, 255, 255, 255);
  const Color4B gold(204, 172, 38, 255);
  ResultPanel& panel = endPanel;
  panel.makeDimmer(Color3B(0, 0, 0));
  if (!panel.makePanel()) return;
  Label* scoreText = panel.restyleLabel(2, TuberMain::kFont, kPanelSize, white);
  if (scoreText) scoreText->enableShadow(gold, Size(2, -2), 0);
  Label* bestText = panel.restyleLabel(3, TuberMain::kFont, kPanelSize, white);
  if (bestText) bestText->enableShadow(gold, Size(1.5f, -1.5f), 0);
  panel.removeChild(4);
  panel.bindButtons(this);
  panel.bindButton(19, memberHandler(this, &TuberGame::backToHomeTapped));
}

// Attaches the nodes made by prepareGameOver and fills in the numbers. resultPanel is set at the
// end and doubles as the flag that the result is already on screen.
void TuberGame::showGameOver() {
  if (resultPanel) return;  // once per run
  ResultPanel& panel = endPanel;
  panel.setScore(score);
  panel.attachDimmer();
  if (!panel.getPanel()) return;
  panel.attachPanel();
  Label* scoreText = panel.getScoreLabel();
  Label* bestText = panel.getBestLabel();
  ResultPanel::showNumber(scoreText, score,
                          GameShare::checkedFormat(TuberMain::kTag, "SCORE : %d", "d"));
  // The best is read and settled before its label is written, so that the label shows the value
  // these two steps leave.
  panel.readBest();
  panel.settleBest();
  panel.reportScore();
  panel.sendAdsLater();
  ResultPanel::showNumber(bestText, panel.getBest(),
                          GameShare::checkedFormat(TuberMain::kTag, "BEST : %d", "d"));
  panel.showButtonsInTurn();
  panel.fadeInLater(19, 1.2f);
  panel.popInChildren();
  resultPanel = panel.getPanel();
  resultScore = scoreText;
  resultBest = bestText;
}

void TuberGame::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText()); }

void TuberGame::rateButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRate); }

void TuberGame::rankButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRank); }

// A new scene is built from scratch, so score, level and parameters start over and nothing of this
// run is carried along.
void TuberGame::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

// Serves both the result panel and the pause menu.
void TuberGame::backToHomeTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(TuberMain::createScene(), 0.3f);
  Bridge::instance().send(Messages::kShowFullScreenAds);
}

// Uses the same walk as freezeTree, so the menu and the countdown pause the same part of the tree.
void TuberGame::pauseButtonTapped(Ref*, ButtonEvent) {
  PauseMenu::Style style(kTag);
  style.walk = PauseMenu::Walk::ThreeLevelsDeepestFirst;
  style.freshLibrary = true;
  pause.open(this, style,
             {{PauseMenu::kMusic, memberHandler(this, &TuberGame::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &TuberGame::soundButtonTapped)},
              {PauseMenu::kHome, memberHandler(this, &TuberGame::backToHomeTapped)},
              {PauseMenu::kContinue, memberHandler(this, &TuberGame::continueButtonTapped)}});
}

void TuberGame::continueButtonTapped(Ref*, ButtonEvent) { pause.close(); }

void TuberGame::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 1.0f);
}

void TuberGame::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, 0.5f);
}
