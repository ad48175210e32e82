/*
 * Runs the screens around a round: the stop button, the pause panel, and the end panel with its
 * share, rank and rate buttons. Pausing stops the nodes on the layer except the pause panel
 * itself, and the paused flag guards both directions. The end panel is built ahead by
 * prepareGameOverLayer and held in madePanel; showGameOverLayer then hands it to the layer, fills
 * in the numbers and stores a new best, so the first must have run before the second can show
 * anything.
 */
#include "Pinpoint/PinpointMain.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr GameArt art("pinpoint");

// Returns null after logging when the picture is missing, so callers must test the result before
// they place it or add it to a menu.
MenuItemImage* item(const std::string& file, MenuItemImage::Callback callback) {
  if (MenuItemImage* i = MenuItemImage::create(file, file, std::move(callback))) return i;
  ELOG_ERROR("pinpoint", "missing button picture %s", file.c_str());
  return nullptr;
}

// Visits children before their parent and leaves out node itself, which freeze handles separately.
// fn should leave the tree's shape alone while the loops run over the child lists.
void forEachBelow(Node* node, const std::function<void(Node*)>& fn) {
  for (Node* child : node->getChildren()) {
    forEachBelow(child, fn);
    fn(child);
  }
}

}  // namespace

// Pause, game over and share.

void PinpointMain::setupPauseButton() {
  MenuItemImage* stop = item("pinpt_button_stop.png", [this](Ref* s) { showPauseLayer(s); });
  pauseButton = Menu::create();
  addChild(pauseButton, 21, kHudTag);
  if (stop) {
    stop->setPosition(pauseButton->convertToNodeSpace(
        Vec2(VisibleArea::rightX() - 25, VisibleArea::topY() - 60)));
    pauseButton->addItem(stop);
  }
  pauseButton->setOpacity(0);
}

void PinpointMain::freeze(bool pausing) {
  for (Node* child : getChildren()) {
    // The pause panel stays running so that its buttons still answer. showPauseLayer therefore
    // sets both pointers before it calls freeze, and continueButtonTapped takes the panel away
    // before it resumes the rest.
    if (child == pauseBackground || child == pauseMenu) continue;
    forEachBelow(child, [pausing](Node* n) { pausing ? n->pause() : n->resume(); });
    pausing ? child->pause() : child->resume();
  }
  pausing ? pause() : resume();
}

void PinpointMain::showPauseLayer(Ref*) {
  // A second panel on top of the first would overwrite both pointers, and continueButtonTapped
  // could then remove only the later one.
  if (!started || paused || gameOver) return;
  const Vec2 c = VisibleArea::center();

  pauseBackground = art.sprite("pinpt_stop_bg.png");
  pauseBackground->setPosition(c);
  pauseBackground->setScale(1.4f);
  addChild(pauseBackground, 78);
  Sprite* line = art.sprite("pinpt_button_line.png");
  line->setScale(0.7f, 0.7f);
  pauseBackground->addChild(line);

  MenuItemImage* music = item("pinpt_button_music.png", [this](Ref* s) { musicButtonTapped(s); });
  MenuItemImage* sound = item("pinpt_button_sound.png", [this](Ref* s) { soundButtonTapped(s); });
  MenuItemImage* replay =
      item("pinpt_button_replay.png", [this](Ref* s) { replayButtonTapped(s); });
  MenuItemImage* play = item("pinpt_button_play.png", [this](Ref* s) { continueButtonTapped(s); });
  pauseMenu = Menu::create();
  const float xs[] = {-95, -30, 45, 110};
  MenuItemImage* items[] = {music, sound, replay, play};
  // A button whose picture is missing leaves its gap: the others keep their own x, so without
  // replay the play button still sits at 110.
  for (int i = 0; i < 4; ++i) {
    if (!items[i]) continue;
    items[i]->setPosition(xs[i], 0);
    pauseMenu->addItem(items[i]);
  }
  addChild(pauseMenu, 80);
  paused = true;
  line->setPosition(c.x, music ? music->getContentSize().height : 0);
  freeze(true);
  SoundSwitch::showStates(music, sound);
}

void PinpointMain::continueButtonTapped(Ref*) {
  if (!paused) return;
  // The menu is running this handler: keep it alive to the end of the frame.
  pauseMenu->retain();
  pauseMenu->autorelease();
  pauseBackground->removeFromParent();
  pauseMenu->removeFromParent();
  pauseBackground = nullptr;
  pauseMenu = nullptr;
  paused = false;
  freeze(false);
}

void PinpointMain::musicButtonTapped(Ref* sender) { SoundSwitch::toggleMusic(sender, 1.0f); }

void PinpointMain::soundButtonTapped(Ref* sender) { SoundSwitch::toggleSound(sender, 1.0f); }

void PinpointMain::replayButtonTapped(Ref*) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

void PinpointMain::prepareGameOverLayer() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  Node* panel = art.sceneFile(QMHelper::convertToLocalFile("endNode.ccbi"), this,
                              LoaderLibrary::createDefault());
  madePanel = panel;
  ResultPanel::reserveActions(panel);
  panel->setCascadeOpacity(true);
  panel->setOpacity(0);
  panel->setPosition(-1000, -1000);

  auto* scoreText = dynamic_cast<Label*>(panel->getChildByTag(5));
  auto* bestText = dynamic_cast<Label*>(panel->getChildByTag(6));
  if (!scoreText || !bestText)
    ELOG_ERROR("pinpoint", "endNode.ccbi has no score label 5 or best label 6");
  for (Label* label : {scoreText, bestText}) {
    if (!label) continue;
    label->setFont("codefontbold.ttf", 20);
    label->reserveText(ResultPanel::kNumberRoom);
  }
  panelScore = scoreText;
  panelBest = bestText;

  // Shown over a new best.
  bestBurst = ParticleSystem::create("bestscore.plist");
  if (bestBurst) bestBurst->setPosition(c.x, top + 30);
  // Child 9 marks where the badge goes; showGameOverLayer swaps the two on a new best.
  if (Node* mark = panel->getChildByTag(9)) {
    bestBadge = art.sprite(QMHelper::convertToLocalFile("pinpt_word_bestscore.png"));
    bestBadge->setPosition(mark->getPosition());
  }

  Node* menu = panel->getChildByTag(50);
  if (!menu) {
    ELOG_ERROR("pinpoint", "endNode.ccbi has no menu 50");
    return;
  }
  auto bind = [menu](int tag, MenuItemImage::Callback cb) {
    auto* i = dynamic_cast<MenuItemImage*>(menu->getChildByTag(tag));
    if (i) {
      i->setCallback(std::move(cb));
    } else {
      ELOG_ERROR("pinpoint", "endNode.ccbi has no menu item %d", tag);
    }
    return i;
  };
  bind(3, [this](Ref* s) { replayButtonTapped(s); });
  MenuItemImage* share = bind(4, [this](Ref* s) { shareButtonTapped(s); });
  MenuItemImage* rank = bind(5, [this](Ref* s) { rankButtonTapped(s); });
  MenuItemImage* rate = bind(6, [this](Ref* s) { rateButtonTapped(s); });
  // On Android the rank button is hidden and the other two close up: share moves 45 to the right,
  // and rate takes rank's height, 45 to the right of its x.
  if (Device::platform() == Platform::Android) {
    if (rank) rank->setVisible(false);
    if (share) share->setPositionX(share->getPositionX() + 45);
    if (rate && rank) rate->setPosition(rank->getPositionX() + 45, rank->getPositionY());
  }
}

void PinpointMain::showGameOverLayer(float) {
  // A second call does nothing, since endPanel is set and madePanel emptied below.
  if (endPanel || !madePanel) return;
  const float top = VisibleArea::topY();

  Node* panel = madePanel.get();
  endPanel = panel;
  addChild(panel, 100);
  // Dropped only after addChild, so the panel has an owner at every moment.
  madePanel = nullptr;
  // The zero-length move brings the panel in from -1000, -1000; with a top edge of 568 it lands at
  // y (568 - 480) / 2 = 44 and fades in.
  panel->runAction(
      Sequence::create({MoveTo::create(0, Vec2(0, (top - 480) / 2)), FadeIn::create(0.3f)}));

  int best = Settings::instance().getInt(StoreKeys::kDataBest, 0);
  std::map<std::string, std::string> params;
  // An equal score is no new best: with 40 stored, 40 changes nothing, while 41 is saved, brings
  // out burst and badge and is sent along with the message.
  if (best < score) {
    if (bestBurst) addChild(bestBurst.get(), 0);
    Settings::instance().setInt(StoreKeys::kDataBest, score);
    best = score;
    if (Node* mark = panel->getChildByTag(9)) {
      if (bestBadge) panel->addChild(bestBadge.get());
      mark->removeFromParent();
    }
    params[MessageParams::kBest] = formatString("%d", score);
  }
  for (auto [label, value] : {std::pair<Label*, int>{panelScore, score}, {panelBest, best}})
    if (label) label->setString(formatString("%d", value));
  Bridge::instance().send(Messages::kShowFullScreenAds, params);
}

void PinpointMain::shareButtonTapped(Ref*) { GameShare::sendScreenshot("pinpoint", score); }

void PinpointMain::rankButtonTapped(Ref*) { Bridge::instance().send(Messages::kPopRank); }

void PinpointMain::rateButtonTapped(Ref*) { Bridge::instance().send(Messages::kPopRate); }
