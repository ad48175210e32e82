/*
 * Builds the end-of-run panels, fills them in when a run ends, and answers the buttons of those
 * panels and of the pause menu. prepareGameOver loads the panel that isDouble selects into
 * endPanel; showGameOver or showGameOverDouble later attaches that same panel, so the preparation
 * must come first. The handlers that change scene go through leaveTo, where the leaving flag lets
 * one replacement start. The others pass a message to the bridge or switch the sound, and leave
 * the scene in place.
 */
#include "Nebula/NebulaMain.h"
#include "Nebula/NebulaStart.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreIds.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/bridge/Bridge.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("nebula");

namespace {

std::string storeLink() { return StoreIds::storeLink("nebula"); }

}  // namespace

// Result panels.

void NebulaMain::prepareGameOver() {
  ResultPanel& panel = endPanel;
  panel.makeDimmer(Color3B(0, 0, 0), 150);
  if (isDouble) {
    Node* board = panel.makePanel("endNode_double.ccbi");
    // Without a board the captions stay null, which showGameOverDouble tests before it places
    // them.
    if (!board) return;
    winCaption = art.sprite("nr_youwin.png");
    lostCaption = art.sprite("nr_youlost.png");
    Button* replay = panel.bindButton(6, memberHandler(this, &NebulaMain::replayButtonTapped));
    Button* home = panel.bindButton(99, memberHandler(this, &NebulaMain::backToHomeTapped));
    if (replay) replay->setPositionX(240);
    // Home lines up with the replay button when that was found, and otherwise keeps the height it
    // has in the panel file.
    if (home) home->setPosition(80, replay ? replay->getPositionY() : home->getPositionY());
    return;
  }
  panel.makePanel("endNode.ccbi");
  // The font set afterwards wins, so this label ends at size 50 in the restyled colour, not at 30.
  if (Label* label = panel.restyleLabel(2, "ws.ttf", 30, Color4B(27, 158, 169, 255)))
    label->setFont("ws.ttf", 50);
  panel.restyleLabel(3, "ws.ttf", 20, Color4B(27, 160, 171, 200));
  panel.removeChild(4);
  panel.bindButtons(this);
  panel.bindButton(19, memberHandler(this, &NebulaMain::backToHomeTapped));
}

void NebulaMain::showGameOver() {
  // pauseButtonTapped hands this flag to the pause menu, so a menu opened after the end of the run
  // does not freeze the play.
  started = false;
  ResultPanel& panel = endPanel;
  panel.setScore(score);
  panel.attachDimmer(100);
  panel.attachPanel(101);
  ResultPanel::showNumber(panel.getScoreLabel(), score);
  panel.readBest();
  // The stored best is read before it is settled against this score, and isNewBest is asked only
  // after both.
  panel.settleBest(StoreKeys::kBest, -1);
  // The panel file (Prism's) shows its NEW badge; only a new best may keep it.
  if (Node* root = panel.getPanel()) {
    if (Node* badge = root->getChildByTag(1189)) badge->setVisible(panel.isNewBest());
  }
  panel.sendAdsNow();
  ResultPanel::showNumber(panel.getBestLabel(), panel.getBest());
  panel.showButtonsInTurn();
  panel.fadeInLater(19, 1.2f);
  // The getters for the panel and its two labels depend on these assignments; prepareGameOver does
  // not make them.
  resultPanel = panel.getPanel();
  panelScoreLabel = panel.getScoreLabel();
  panelBestLabel = panel.getBestLabel();
}

void NebulaMain::showGameOverDouble() {
  started = false;
  const Vec2 c = VisibleArea::center();
  ResultPanel& panel = endPanel;
  panel.setScore(score);
  panel.attachDimmer(100);
  panel.attachPanel(101);
  Node* board = panel.getPanel();
  resultPanel = board;
  if (board && winCaption && lostCaption) {
    // Fewer deaths win: with 1 death for player 1 and 3 for player 2, p1 takes the winning caption
    // and p2 the losing one.
    const bool p1Wins = deathsP1 < deathsP2;
    Sprite* p1 = p1Wins ? winCaption.get() : lostCaption.get();
    Sprite* p2 = p1Wins ? lostCaption.get() : winCaption.get();
    p1->setPosition(c.x, 165);
    p2->setPosition(c.x, board->getContentSize().height - 165);
    // Turned upside down to face the player at the top edge, and set as far from the board's top
    // as p1 is from its bottom.
    p2->setRotation(180);
    board->addChild(p1, 101);
    board->addChild(p2, 101);
  }
  Bridge::instance().send(Messages::kShowFullScreenAds);
}

void NebulaMain::leaveTo(Scene* scene) {
  if (leaving) return;  // a second tap during the fade
  leaving = true;
  Stage::instance().replaceSceneFade(scene, 0.3f);
}

void NebulaMain::replayButtonTapped(Ref*, ButtonEvent) {
  // Tested here as well as in leaveTo, because the argument would build a whole new scene before
  // leaveTo could refuse it.
  if (!leaving) leaveTo(createSceneWithDouble(isDouble));
}

void NebulaMain::backToHomeTapped(Ref*, ButtonEvent) {
  if (!leaving) leaveTo(NebulaStart::createScene());
}

std::string NebulaMain::shareText(int score) {
  const std::string title = GameShare::chinese() ? "星云漂流客" : "Nebula Rover";
  return GameShare::scoreText("nebula", GameShare::kScoreFormat, score, title, storeLink());
}

void NebulaMain::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText(score)); }

void NebulaMain::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}

void NebulaMain::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

// Pause menu: the play freezes only once the run has started.
void NebulaMain::pauseButtonTapped(Ref*, ButtonEvent) {
  pause.open(this, PauseMenu::Style("nebula"),
             {{PauseMenu::kHome, memberHandler(this, &NebulaMain::backToHomeTapped)},
              {PauseMenu::kContinue, memberHandler(this, &NebulaMain::continueButtonTapped)},
              {PauseMenu::kMusic, memberHandler(this, &NebulaMain::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &NebulaMain::soundButtonTapped)}},
             started);
}

// Hands close what froze reports about this pause, so closing can tell a menu opened during a run
// from one opened before it.
void NebulaMain::continueButtonTapped(Ref*, ButtonEvent) { pause.close(pause.froze()); }

void NebulaMain::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 1.0f);
}

void NebulaMain::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, 0.5f);
}
