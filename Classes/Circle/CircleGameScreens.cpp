#include "Circle/CircleGame.h"
#include "Circle/CircleShare.h"
#include "GameList.h"
#include "Prism/QMAboutUs.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/Messages.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

constexpr const char* kTag = "circle";

}  // namespace

// Screens: about, result panel, share, pause.

void CircleGame::aboutButtonTapped(Ref*, ButtonEvent) {
  // The about screen and the game it leads to are Prism's: Prism's files serve them.
  GameList::enterGame("prism");
  Stage::instance().replaceSceneFade(QMAboutUs::createScene(), 0.3f);
}

void CircleGame::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

std::string CircleGame::shareText() const { return CircleShare::text(score); }

void CircleGame::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText()); }

void CircleGame::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void CircleGame::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}

void CircleGame::prepareGameOver() {
  endPanel.makeDimmer(Color3B(0, 0, 0), 150);
  Node* root = endPanel.makePanel("endNode.ccbi");
  endPanel.restyleLabel(2, "ws.ttf", 50, Color4B(252, 0, 67, 255));
  endPanel.restyleLabel(3, "ws.ttf", 30, Color4B(112, 112, 112, 255));
  endPanel.removeChild(4);
  auto* mark = root ? dynamic_cast<Sprite*>(root->getChildByTag(71)) : nullptr;
  if (root && !mark) ELOG_ERROR(kTag, "endNode.ccbi has no sprite 71");
  // The panel file also serves the Prism game, which leaves the mark (71) hidden and shows its
  // own badge (1189) and best caption (998); this panel shows the mark and hides those two.
  if (mark) mark->setVisible(true);
  for (int prismOnly : {1189, 998})
    if (Node* node = root ? root->getChildByTag(prismOnly) : nullptr) node->setVisible(false);
  panelMark = mark;
  panelStars = ParticleSystem::create("bestscore.plist");
  if (panelStars) panelStars->setPosition(VisibleArea::center().x, VisibleArea::topY() + 30);
  endPanel.bindButtons(this);
}

void CircleGame::showGameOver() {
  if (resultPanel) return;
  Audio::instance().playMusic("home_and_gameover.mp3", false);
  playing = false;

  ResultPanel& panel = endPanel;
  panel.setScore(score);
  panel.attachDimmer(100);
  panel.attachPanel(101);
  ResultPanel::showNumber(panel.getScoreLabel(), score);
  panel.readBest();
  panel.settleBest(StoreKeys::kBest, -1);
  Node* root = panel.getPanel();
  if (panel.isNewBest()) {
    if (panelStars) addChild(panelStars.get(), 150);
  } else if (panelMark) {
    panelMark->setTexture("hoops_gameover.png");
  }
  panel.sendAdsNow();
  ResultPanel::showNumber(panel.getBestLabel(), panel.getBest(), "BEST %d");
  panel.showButtonsInTurn();
  resultPanel = root;
  panelScore = panel.getScoreLabel();
  panelBest = panel.getBestLabel();
}

// The pause freezes the play only while playing; three levels reach the world, the chunks, the
// dot and a chunk's own circles, while a circle inside a container node of a chunk lies one
// level deeper and keeps its actions running.
void CircleGame::pauseButtonTapped(Ref*, ButtonEvent) {
  pause.open(this, PauseMenu::Style(kTag),
             {{PauseMenu::kMusic, memberHandler(this, &CircleGame::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &CircleGame::soundButtonTapped)},
              {PauseMenu::kHome, memberHandler(this, &CircleGame::replayButtonTapped)},
              {PauseMenu::kContinue, memberHandler(this, &CircleGame::continueButtonTapped)}},
             playing);
}

void CircleGame::continueButtonTapped(Ref*, ButtonEvent) { pause.close(playing); }

void CircleGame::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 0.5f);
}

void CircleGame::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, 1.0f);
}
