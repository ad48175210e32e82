/*
 * Builds the title screen and leads from it to a one-player run, a two-player run or the about
 * screen. createScene wraps a layer whose init calls initData, which places the pictures, buttons
 * and labels and ties the buttons to the tapped handlers. Those handlers share the leaving flag:
 * the first tap sets it, nothing here clears it, and later taps are ignored while the scene is
 * being replaced.
 */
#include "Nebula/NebulaStart.h"

#include <new>

#include "GameList.h"
#include "Nebula/NebulaMain.h"
#include "Prism/QMAboutUs.h"
#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/base/Log.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("nebula");

Scene* NebulaStart::createScene() {
  Scene* scene = Scene::create();
  if (NebulaStart* layer = create()) scene->addChild(layer);
  // If the layer could not be made, the scene is still returned, without it.
  return scene;
}

NebulaStart* NebulaStart::create() {
  NebulaStart* layer = new (std::nothrow) NebulaStart();
  if (layer && layer->init()) {
    // The caller gets an autoreleased layer and must add it to a parent or retain it to keep it
    // alive.
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

NebulaStart* NebulaStart::create(const std::string& unused) {
  NebulaStart* layer = new (std::nothrow) NebulaStart();
  if (layer && layer->init(unused)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool NebulaStart::init() {
  if (!Layer::init()) return false;
  initData();
  return true;
}

// Skips initData, so both label pointers stay null and updateLabels must not be called on a layer
// made this way.
bool NebulaStart::init(const std::string&) { return Layer::init(); }

void NebulaStart::initData() {
  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();
  const float top = VisibleArea::topY();
  QMHelper* helper = QMHelper::getInstance();

  Sprite* bg = art.sprite("nr_bg.png");
  bg->setPosition(c);
  QMHelper::scaleToSize(bg, Size(right, top));
  addChild(bg, 1);

  Sprite* logo = art.sprite("nr_logo.png");
  logo->setPosition(c.x, c.y + 100);
  addChild(logo, 3);

  // Returns the button so that the caller can attach its handler; the hearts badge gets none and
  // serves as a picture.
  auto button = [this](const char* picture, const Vec2& at) {
    Button* b = Button::create(picture, "", "ws.ttf", 0);
    b->setPosition(at);
    addChild(b, 1);
    return b;
  };
  button("nr_button_1player.png", Vec2(c.x, c.y - 10))
      ->addHandler(ButtonEvent::UpInside, memberHandler(this, &NebulaStart::player1ButtonTapped));
  button("nr_button_2player.png", Vec2(c.x, c.y - 80))
      ->addHandler(ButtonEvent::UpInside, memberHandler(this, &NebulaStart::player2ButtonTapped));
  Button* badge = button("nr_add_heart.png", Vec2(right - 50, top - 40));
  button("nr_aboutus.png", Vec2(c.x, 80))
      ->addHandler(ButtonEvent::UpInside, memberHandler(this, &NebulaStart::aboutButtonTapped));

  // The first-run marker is shared with the other games' home scenes.
  if (helper->getCountOfThings(CounterKeys::kFisrtEnter) == 0) {
    // Marking the counter first-hand with the gift means the five plays are added once, not on
    // each visit to this screen.
    helper->setCountOfThings(CounterKeys::kFisrtEnter, 1);
    helper->changeTimesRemainToPlayByValue(5);
  }

  heartsLabel = Label::create("1/5", "ws.ttf", 13);
  heartsLabel->setPosition(37, 10);
  // A child of the badge, so its position counts from the badge's corner, while refillLabel is
  // placed in the layer's own coordinates.
  badge->addChild(heartsLabel);

  refillLabel = Label::create("Wait 3:05 to refill", "ws.ttf", 10);
  refillLabel->setPosition(right - 70, top - 60);
  addChild(refillLabel, 1);
  refillLabel->setVisible(false);

  // Replaces the starting text, in a smaller font; the badge keeps this wording until updateLabels
  // writes a count.
  heartsLabel->setString(helper->localizedString("Unlimited"));
  heartsLabel->setFont("ws.ttf", 7);
}

void NebulaStart::updateLabels(float) {
  QMHelper* helper = QMHelper::getInstance();
  const int n = helper->timesRemainToPlay();
  heartsLabel->setString(formatString("%d/5", n));
  const int s = helper->secondsRemainToGenerateNewPlayTime();
  // At the full five there is nothing to wait for, so the notice is hidden and its text left as it
  // was.
  if (n == 5) {
    refillLabel->setVisible(false);
    return;
  }
  // The texts refuse a translation whose conversions differ from its key's.
  const std::string fmt = helper->localizedString("Wait %dm%ds to refill");
  // Splits the seconds into minutes and a remainder: 185 gives 3 and 5, which the untranslated
  // text shows as "Wait 3m5s to refill".
  refillLabel->setString(formatString(fmt.c_str(), s / 60, s % 60));
  refillLabel->setVisible(true);
}

void NebulaStart::player1ButtonTapped(Ref*, ButtonEvent) {
  if (leaving) return;
  leaving = true;
  Stage::instance().replaceScene(NebulaMain::createSceneWithDouble(false));
}

void NebulaStart::player2ButtonTapped(Ref*, ButtonEvent) {
  if (leaving) return;
  leaving = true;
  updateLabels(0);
  Stage::instance().replaceScene(NebulaMain::createSceneWithDouble(true));
}

void NebulaStart::aboutButtonTapped(Ref*, ButtonEvent) {
  if (leaving) return;
  leaving = true;
  // The about screen and the game it leads to are Prism's: Prism's files serve them.
  GameList::enterGame("prism");
  // The about scene is created only after enterGame has switched games, since its files are looked
  // up under Prism.
  Stage::instance().replaceSceneFade(QMAboutUs::createScene(), 0.3f);
}
