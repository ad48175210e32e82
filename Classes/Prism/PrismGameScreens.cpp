/*
 * Takes the play scene from its opening menu into a run, from the run to the result panel, and
 * answers the buttons. letsStartGame() swaps the menu for the game layers; startGameOver() plays a
 * shake and a red flash whose last step calls showGameOver(). That method fills and attaches the
 * panel held in endPanel, so prepareGameOver() has to have built it by then. Replay and home reset
 * nothing: both fade to a newly made scene.
 */
#include "Prism/PrismGame.h"
#include "Prism/QMAboutUs.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreIds.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("prism");

// Start and end of the run.

void PrismGame::letsStartGame() {
  // A second call would add the fire particles again and restart the music in the middle of a run.
  if (started) return;
  const Vec2 c = VisibleArea::center();
  addChild(art.particles("fire.plist"), 1);
  backgroundParticles->setPosition(c.x, 0);
  backgroundParticles->setLocalZOrder(1);
  changeBottomColor();
  background->runAction(FadeIn::create(0.4f));
  lastTime = QMHelper::currentTime();
  started = true;
  // With cascading on, the fade reaches the menu's children too; Hide then takes the whole menu
  // off once the 0.5 s are over.
  beforeGameUI->setCascadeOpacity(true);
  beforeGameUI->runAction(Sequence::create({FadeOut::create(0.5f), Hide::create()}));
  for (Node* shown : {gameLayer, inGameUI}) {
    shown->setVisible(true);
    // Made visible at opacity 0, so the layers fade in instead of appearing at full strength
    // first.
    shown->setOpacity(0);
    shown->runAction(FadeIn::create(0.4f));
  }
  toNormal();
  Audio::instance().playMusic("BGM_01.mp3", true);
}

void PrismGame::startGameOver() {
  gameLayer->runAction(ShakeAction::create(0.1f, 3));
  Audio::instance().stopMusic();
  lineEffectsOff();
  ColorLayer* flash = ColorLayer::create(Color4B(252, 51, 81, 255));
  flash->setOpacity(0);
  gameLayer->addChild(flash, 1);
  // The panel comes 0.3 + 0.3 + 0.3 + 0.4 = 1.3 s after the run ends. The call belongs to the
  // flash's own actions, so removing the flash or stopping its actions early would leave the run
  // without a result panel.
  flash->runAction(Sequence::create({FadeTo::create(0.3f, 150), FadeTo::create(0.3f, 50),
                                     FadeTo::create(0.3f, 150), Delay::create(0.4f),
                                     Call::create([this] { showGameOver(); })}));
}

void PrismGame::prepareGameOver() {
  ResultPanel& panel = endPanel;
  panel.makeDimmer();
  panel.makePanel();
  panel.restyleLabel(2, "ws.ttf", 30, Color4B(255, 255, 255, 255));
  panel.restyleLabel(3, "ws.ttf", 30, Color4B(254, 238, 54, 255));
  panel.removeChild(4);
  if (Node* p = panel.getPanel()) {
    // The cast gives null both for a missing child and for one that is not a label. Either case is
    // logged and the caption pointer stays null, while the rest of the panel is still set up.
    if (auto* caption = dynamic_cast<Label*>(p->getChildByTag(998))) {
      panelCaption998 = QMHelper::changeLabelWithFont(caption, "ws.ttf", 20);
      if (panelCaption998) panelCaption998->setTextColor(Color4B(254, 238, 54, 255));
    } else {
      ELOG_ERROR("prism", "result panel has no label 998");
    }
    if (auto* caption = dynamic_cast<Label*>(p->getChildByTag(997))) {
      panelCaption997 = QMHelper::changeLabelWithFont(caption, "ws.ttf", 30);
    } else {
      ELOG_ERROR("prism", "result panel has no label 997");
    }
  }
  panel.bindButtons(this, 1);
}

void PrismGame::showGameOver() {
  ResultPanel& panel = endPanel;
  // The score goes in before the best is settled and reported. The best label is written only
  // after readBest() and settleBest(), so it shows the value as settled for this run.
  panel.setScore(score);
  panel.attachDimmer();
  panel.attachPanel();
  ResultPanel::showNumber(panel.getScoreLabel(), score);
  panel.readBest();
  panel.settleBest();
  panel.reportScore();
  panel.sendAdsLater();
  ResultPanel::showNumber(panel.getBestLabel(), panel.getBest());
  panel.showButtonsInTurn();
  panel.popInChildren();
  // Copied only now, so getResultPanel() and getPanelLabel() for tags 2 and 3 give null until the
  // panel is up. The captions 997 and 998 are available from prepareGameOver() on.
  resultPanel = panel.getPanel();
  panelScore = panel.getScoreLabel();
  panelBest = panel.getBestLabel();
}

Label* PrismGame::getPanelLabel(int tag) const {
  switch (tag) {
    case 2:
      return panelScore;
    case 3:
      return panelBest;
    case 997:
      return panelCaption997;
    case 998:
      return panelCaption998;
    default:
      return nullptr;
  }
}

std::string PrismGame::storeLink() { return StoreIds::storeLink("prism"); }

std::string PrismGame::shareText() const {
  const std::string title = GameShare::chinese() ? "棱镜" : "PR1SM";
  return GameShare::scoreText("prism", GameShare::kScoreFormat, score, title, storeLink());
}

void PrismGame::aboutButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(QMAboutUs::createScene(), 0.3f);
}

void PrismGame::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

void PrismGame::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText()); }

void PrismGame::rateButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRate); }

void PrismGame::rankButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRank); }

void PrismGame::pauseButtonTapped(Ref*, ButtonEvent) {
  pause.open(this, PauseMenu::Style("prism"),
             {{PauseMenu::kHome, memberHandler(this, &PrismGame::backToHomeTapped)},
              {PauseMenu::kContinue, memberHandler(this, &PrismGame::continueButtonTapped)},
              {PauseMenu::kMusic, memberHandler(this, &PrismGame::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &PrismGame::soundButtonTapped)}});
}

void PrismGame::continueButtonTapped(Ref*, ButtonEvent) { pause.close(); }

void PrismGame::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 0.4f);
}

void PrismGame::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, 1.0f);
}

void PrismGame::backToHomeTapped(Ref*, ButtonEvent) {
  // Home is this same scene before letsStartGame(), with its menu showing and started still false.
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
  Bridge::instance().send(Messages::kShowFullScreenAds);
}

void PrismGame::recButtonTapped(Ref*, ButtonEvent) {
  // A tap while recording stops it and logs the times in one line: records at 1.5 and 2 give
  // "1.500000,2.000000,". Any other tap arms the recorder and sets its clock to zero, but leaves
  // recording false.
  if (recording) {
    recording = false;
    std::string text;
    for (const RecordInfo& r : records) text += formatString("%f,", r.time);
    ELOG("prism", "%s", text.c_str());
    return;
  }
  recordArmed = true;
  recordClock = 0;
}
