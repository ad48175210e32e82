/*
 * Prepares the end panel of a Corsair run ahead of time, shows it when the run ends, and answers
 * its buttons and those of the pause menu. prepareGameOver loads and binds the panel and keeps it
 * out of the scene in madePanel; showGameOver, which must come later, attaches it, fills in the
 * numbers and adds the score to the stored coin bank. The pause handlers stop the steering before
 * they open the menu, and pass the same started flag to opening and closing. Leaving for the ship
 * yard or a new run replaces the whole scene.
 */
#include "Corsair/CorsairMain.h"
#include "Corsair/QMShop.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/PrintfFormat.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreIds.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr const char* kTag = "corsair";
constexpr GameArt art(kTag);
constexpr const char* kShareSentence = "Oh my GOD!I get %d pts in #CorsairRaid# Download Now:";

// True when the format takes exactly one int (a translation must not ask for more, nor for a
// string: the share text would read past its argument).
bool takesOneInt(const std::string& fmt) { return PrintfFormat::takes(fmt, "d"); }

}  // namespace

// The end panel ------------------------------------------------------------------------------

void CorsairMain::prepareGameOver() {
  const float top = VisibleArea::topY();
  // Only made here; showGameOver attaches it, so the play stays undimmed until the run ends.
  steps.makeDimmer(Color3B(0, 0, 0), 150);
  const std::string file = QMHelper::convertToLocalFile("endNode.ccbi");
  Node* root = art.sceneFile(file, this);
  if (root->getChildrenCount() == 0) {
    ELOG_ERROR(kTag, "%s is empty; no panel shown", file.c_str());
  }
  madePanel = root;
  // Waits one visible height above its resting place, which showGameOver slides it to. With a top
  // of 568 it rests at y 44 and starts at 612.
  root->setPosition(0, (top - 480) / 2 + top);
  ResultPanel::reserveActions(root);

  // Placeholders 2, 3 and 4 give way to labels in the device's font.
  const std::string font = CorsairMain::font();
  // Copies a placeholder's position and anchor, then removes it so that the label can stand in its
  // place. A missing placeholder is logged and leaves the caller's values as they were.
  auto place = [root](int tag, Vec2& at, Vec2& anchor) {
    Node* holder = root->getChildByTag(tag);
    if (!holder) {
      ELOG_ERROR(kTag, "endNode.ccbi has no child %d", tag);
      return;
    }
    at = holder->getPosition();
    anchor = holder->getAnchor();
    root->removeChild(holder);
  };
  // Fallback places, kept for each placeholder that the panel file lacks.
  Vec2 scoreAt(140, 176), scoreAnchor(0.5f, 0.5f), bestAt(140, 110), bestAnchor, totalAt(140, 84),
      totalAnchor(0.5f, 0.5f);
  place(2, scoreAt, scoreAnchor);
  place(3, bestAt, bestAnchor);
  place(4, totalAt, totalAnchor);
  scoreText = Label::create("", font, 30);
  scoreText->setAnchor(scoreAnchor);
  scoreText->setPosition(scoreAt);
  scoreText->setTextColor(Color4B(0, 0, 0, 255));
  root->addChild(scoreText);
  bestLabel = Label::create("", font, 30);
  bestLabel->setAnchor(Vec2(0.5f, 0.5f));
  bestLabel->setPosition(bestAt);
  bestLabel->setTextColor(Color4B(166, 166, 166, 255));
  root->addChild(bestLabel);
  totalLabel = Label::create("", font, 20);
  totalLabel->setAnchor(totalAnchor);
  totalLabel->setPosition(totalAt);
  totalLabel->setTextColor(Color4B(166, 166, 166, 255));
  root->addChild(totalLabel);
  for (Label* label : {scoreText, bestLabel, totalLabel})
    label->reserveText(ResultPanel::kNumberRoom);
  // The coin flies from 67 to the total's place 68 when the run scored.
  Node* start = root->getChildByTag(67);
  panelCoin = art.sprite("cr_ui_coin.png");
  // Without node 67 the coin starts on the total itself. It joins the panel only in showGameOver,
  // and only when the run scored.
  panelCoin->setPosition(start ? start->getPosition() : totalAt);

  // Ties a tagged button to a method of this scene. A missing one is logged and skipped, so the
  // other buttons still get their handlers.
  auto bind = [this, root](int tag, void (CorsairMain::*handler)(Ref*, ButtonEvent)) {
    auto* button = dynamic_cast<Button*>(root->getChildByTag(tag));
    if (!button) {
      ELOG_ERROR(kTag, "endNode.ccbi has no button %d", tag);
      return;
    }
    button->addHandler(ButtonEvent::UpInside, memberHandler(this, handler));
  };
  bind(5, &CorsairMain::gotoShipYard);
  bind(6, &CorsairMain::replayButtonTapped);
  bind(7, &CorsairMain::shareButtonTapped);
  bind(8, &CorsairMain::rankButtonTapped);
  bind(9, &CorsairMain::rateButtonTapped);
  if (Device::platform() == Platform::Android)
    if (Node* rank = root->getChildByTag(8)) rank->setVisible(false);
}

void CorsairMain::showGameOver() {
  const float top = VisibleArea::topY();
  // Coins that landed in this frame came after the HUD's last update, which no longer runs.
  scoreLabel->setString(paddedScore(score));
  steps.setScore(score);
  steps.attachDimmer(100);
  Audio::instance().pauseEffect(sailingSoundId);
  Audio::instance().playEffect("fail.mp3");

  // madePanel is empty after the first showing, so a repeated call ends here and the score is not
  // added to the bank a second time.
  if (!madePanel || madePanel->getParent()) return;
  panel = madePanel.get();
  // The scene must hold the panel before madePanel lets go of it, or the panel could be freed in
  // between.
  addChild(panel, 101);
  madePanel = nullptr;
  panel->runAction(EaseBackOut::create(MoveTo::create(0.4f, Vec2(0, (top - 480) / 2))));

  ResultPanel::showNumber(scoreText, score);
  // The stored best is read and settled first, because the label below takes its number from
  // getBest.
  steps.readBest(StoreKeys::kBest);
  steps.settleBest(StoreKeys::kBest, -1);
  steps.sendAdsNow();
  QMHelper* helper = QMHelper::getInstance();
  ResultPanel::showNumber(bestLabel, steps.getBest(), helper->localizedString("BEST %d"));

  // The coin bank takes the score at once; the total catches up when the coin lands.
  Settings& settings = Settings::instance();
  // With 250 coins banked and a score of 40, 290 is stored at once. The label goes back to 250 and
  // shows 290 when the coin lands, so leaving during the flight loses no coins.
  const int total = settings.getInt(StoreKeys::kCorsairMoney, 0) + score;
  settings.setInt(StoreKeys::kCorsairMoney, total);
  const std::string totalFormat = helper->localizedString("Total %d");
  ResultPanel::showNumber(totalLabel, total, totalFormat);
  // A run without score keeps the total already shown and flies no coin.
  if (score > 0) {
    ResultPanel::showNumber(totalLabel, total - score, totalFormat);
    Node* end = panel->getChildByTag(68);
    Sprite* coin = panelCoin.get();
    panel->addChild(coin, 99);
    Label* label = totalLabel;
    // The coin waits 1 second, grows for 0.2, flies for 0.3 and shrinks for 0.2, so the total
    // changes about 1.7 seconds after the panel is attached. The callback holds its own copies of
    // the number and format, since this method has long returned by then.
    coin->runAction(Sequence::create(
        {Delay::create(1.0f), EaseBackOut::create(ScaleTo::create(0.2f, 1.3f)),
         MoveTo::create(0.3f, end ? end->getPosition() : label->getPosition()),
         EaseIn::create(ScaleTo::create(0.2f, 0), 0.7f), Call::create([label, total, totalFormat] {
           ResultPanel::showNumber(label, total, totalFormat);
           label->runAction(
               Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)}));
         })}));
  }
}

void CorsairMain::gotoShipYard(Ref* sender, ButtonEvent) { shopButtonTapped(sender); }

void CorsairMain::shopButtonTapped(Ref*) {
  Stage::instance().replaceSceneFade(QMShop::createScene(), 0.3f);
}

// Also serves as the pause menu's home button, so both start a fresh play scene.
void CorsairMain::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

std::string CorsairMain::storeLink() { return StoreIds::storeLink("corsair"); }

// Static because the ship yard uses the same font for its rows.
std::string CorsairMain::font() { return GameShare::chinese() ? "yh.ttf" : "ws.ttf"; }

std::string CorsairMain::shareText(int score) {
  const bool android = Device::platform() == Platform::Android;
  const std::string sentence = std::string(kShareSentence) + (android ? "" : " ");
  const std::string link = storeLink();
  const std::string key = sentence + link;
  std::string fmt = QMHelper::getInstance()->localizedString(key);
  if (!takesOneInt(fmt)) {
    // A link holding '%' (or a broken translation) must not be read as a conversion.
    if (fmt != key)
      ELOG_ERROR(kTag, "Strings.plist: the share text \"%s\" does not fit its score", fmt.c_str());
    // Only the sentence goes through the formatter. The link is appended afterwards, so a "%20" in
    // it stays as it is.
    return formatString(sentence.c_str(), score) + link;
  }
  return formatString("%s", formatString(fmt.c_str(), score).c_str());
}

void CorsairMain::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText(score)); }

void CorsairMain::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void CorsairMain::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}

void CorsairMain::shareThisApp(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kOpenFacebook);
}

void CorsairMain::moreAppsTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kMoreApps);
}

// The pause menu -----------------------------------------------------------------------------

void CorsairMain::freezeTree(bool pausing) {
  // Walks the same two levels as the style in pauseButtonTapped; change both together, or they
  // would reach different nodes.
  PauseMenu::freeze(this, PauseMenu::Walk::TwoLevels, pausing);
}

// The play freezes first, and only once it has started; the music plays on; the menu's buttons
// are its children by place.
void CorsairMain::pauseButtonTapped(Ref*, ButtonEvent) {
  if (pause.isOpen() || gameOver) return;  // open already, or the panel is up
  // The frozen layer hears no lifted finger: the pause ends the steering, else the ship would
  // sail on after the menu until some later touch ended.
  if (touching || sailingSoundId != 0) onTouchEnded(nullptr);
  activeTouch = -1;
  PauseMenu::Style style(kTag);
  style.walk = PauseMenu::Walk::TwoLevels;
  // The freeze stands first, so the play is already still when the dimmer and the menu come up.
  style.steps = {PauseMenu::Step::Freeze,   PauseMenu::Step::Dim,  PauseMenu::Step::ShowDimmer,
                 PauseMenu::Step::LoadMenu, PauseMenu::Step::Bind, PauseMenu::Step::ShowSwitches};
  style.z = 60;
  style.byIndex = true;
  pause.open(this, style,
             {{PauseMenu::kMusic, memberHandler(this, &CorsairMain::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &CorsairMain::soundButtonTapped)},
              {PauseMenu::kHome, memberHandler(this, &CorsairMain::replayButtonTapped)},
              {PauseMenu::kContinue, memberHandler(this, &CorsairMain::continueButtonTapped)}},
             started);
}

// Takes the same flag that pauseButtonTapped gave to open, so both ends of a pause agree on
// whether the play had started.
void CorsairMain::continueButtonTapped(Ref*, ButtonEvent) { pause.close(started); }

void CorsairMain::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 1.0f);
}

void CorsairMain::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, kMusicVolume);
}

void CorsairMain::pauseGame(Ref*, ButtonEvent) {}

void CorsairMain::subRoundEndCallBack() {}

void CorsairMain::menuCloseCallback(Ref*) { Stage::instance().stopLoop(); }
