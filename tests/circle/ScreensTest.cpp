// Around the play: the result panel, share text, buttons, about screen and the pause menu.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Circle/CircleShare.h"
#include "CircleFixture.h"
#include "Prism/PrismGame.h"
#include "Prism/QMAboutUs.h"
#include "Shared/QMHelper.h"
#include "engine/audio/Audio.h"
#include "engine/bridge/BridgeCodec.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

using CircleScreens = CircleFixture;

// An empty map still goes to the codec as a map, by its address, so "no parameters" here is not
// the nullptr that popRate and popRank are built with below.
std::string envelope(const std::string& name, const std::map<std::string, std::string>& params) {
  return BridgeCodec::envelope(name, &params);
}

// Kills the dot (off the left edge) and lets the panel come up.
void die(CircleFixture& f) {
  // The ASSERT lines need a void function and return from this helper alone, so the calling test
  // carries on even when one of them fails.
  f.keepRidden();
  // The start height is given in world coordinates: taking off the world's own y puts the dot at
  // height 300 on the screen however far the world has scrolled.
  f.fly(Vec2(5, 300 - f.game->getWorld()->getPositionY()), Vec2(0, 0));
  f.stage.step();
  ASSERT_TRUE(f.game->isDead());
  f.stage.advance(0.6f);
  ASSERT_NE(f.game->getResultPanel(), nullptr);
}

// A draw is not a new best: 10 against a stored 10 keeps the game-over picture and sends the ads
// message without parameters, while 12 against 10 stores 12 and sends it along.
TEST_F(CircleScreens, ThePanelSettlesTheBestAndSendsTheAds) {
  struct Case {
    int score, stored;
    int best;
    std::map<std::string, std::string> ads;
    const char* mark;  // the picture of tag 71
  };
  const Case cases[] = {
      {0, 0, 0, {}, "hoops_gameover.png"},
      {12, 10, 12, {{"best", "12"}}, "hoops_newbest.png"},
      {5, 10, 10, {}, "hoops_gameover.png"},
      {10, 10, 10, {}, "hoops_gameover.png"},
  };
  for (const Case& c : cases) {
    open();
    // The old best has to be in the settings before the dot dies, since the panel compares the
    // score with it when it comes up.
    Settings::instance().setInt("bKey", c.stored);
    game->setScore(c.score);
    // Messages sent while the scene opened are dropped here, so the front and the count checked
    // below belong to the death.
    stage.clearSent();
    die(*this);
    // Climbing in the death frame cannot change the score: the world stands still.
    ASSERT_EQ(game->getScore(), c.score);
    // The fallback of -1 keeps a missing key apart from a stored best of 0, which the first case
    // expects.
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.best);
    ASSERT_FALSE(stage.sent().empty());
    EXPECT_EQ(stage.sent().front(), envelope("showFullScreenAds", c.ads));
    EXPECT_EQ(stage.sentNames().size(), 1u) << "no banner, no score report";
    Node* panel = game->getResultPanel();
    Label* score = game->getPanelScoreLabel();
    Label* best = game->getPanelBestLabel();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(score->getString(), std::to_string(c.score));
    EXPECT_EQ(score->getFontSize(), 50);
    EXPECT_EQ(score->getTextColor(), Color4B(252, 0, 67, 255));
    EXPECT_EQ(best->getString(), "BEST " + std::to_string(c.best));
    EXPECT_EQ(best->getTextColor(), Color4B(112, 112, 112, 255));
    EXPECT_EQ(panel->getChildByTag(4), nullptr);
    auto* mark = dynamic_cast<Sprite*>(panel->getChildByTag(71));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    // The pictures are compared by texture, which relies on two sprites made from the same file
    // sharing one.
    Sprite* expected = Sprite::create(c.mark);
    EXPECT_EQ(mark->getTexture(), expected->getTexture()) << c.score << " vs " << c.stored;
    EXPECT_FALSE(game->isPlaying());
    EXPECT_EQ(stage.audio().currentMusic(), "home_and_gameover.mp3");
    EXPECT_FALSE(stage.audio().musicLoops());
  }
}

// The rank button is shown on iOS and hidden on Android, yet it is tapped on both: a hidden button
// must send nothing, so Android expects two messages and iOS three.
TEST_F(CircleScreens, PanelButtonsSendTheirMessages) {
  struct Case {
    Platform platform;
    bool rankShown;
  };
  for (const Case& k : {Case{Platform::Android, false}, Case{Platform::IOS, true}}) {
    // The platform is set before the scene opens, so the game and its panel are built for it.
    Device::setPlatform(k.platform);
    open();
    game->setScore(37);
    die(*this);
    stage.advance(1.6f);  // every button faded in
    Node* panel = game->getResultPanel();
    EXPECT_EQ(panel->getChildByTag(8)->isVisible(), k.rankShown);
    stage.clearSent();
    // A button's position is relative to its parent, so the parent converts it to the world point
    // that is tapped. The step afterwards lets the tap take effect before the next one.
    auto tapTag = [&](int tag) {
      Node* b = panel->getChildByTag(tag);
      stage.tap(b->getParent()->convertToWorldSpace(b->getPosition()));
      stage.step();
    };
    tapTag(7);
    tapTag(9);
    tapTag(8);
    // The order follows the taps: tag 7 shares, tag 9 asks for a rating, tag 8 asks for the
    // ranking.
    std::vector<std::string> expected = {envelope("popShare", {{"word", game->shareText()}}),
                                         BridgeCodec::envelope("popRate", nullptr)};
    if (k.rankShown) expected.push_back(BridgeCodec::envelope("popRank", nullptr));
    EXPECT_EQ(stage.sent(), expected);
    EXPECT_NE(game->shareText().find("37"), std::string::npos);

    tapTag(6);
    stage.advance(0.5f);
    CircleGame* next = stage.top<CircleGame>();
    EXPECT_NE(next, nullptr);
    EXPECT_NE(next, game) << "replay makes a new play scene";
    // The fixture's pointer has to follow the scene now on top, as replay has left the old one
    // behind.
    game = next;
  }
}

// In these cases the platform changes just the store link and the language just the title between
// the # signs.
TEST_F(CircleScreens, TheShareTextNamesTheGameInTheDeviceLanguage) {
  struct Case {
    const char* language;
    Platform platform;
    const char* text;
  };
  const Case cases[] = {
      {"en", Platform::Android,
       "Oh my GOD!I get 37 pts in #ORBITAL# Download "
       "NOW:https://play.google.com/store/apps/details?id=com.arcade.orbital"},
      {"en", Platform::IOS,
       "Oh my GOD!I get 37 pts in #ORBITAL# Download NOW:https://apps.apple.com/app/id1000000003"},
      {"ja", Platform::Android,
       "Oh my GOD!I get 37 pts in #永遠軌道# Download "
       "NOW:https://play.google.com/store/apps/details?id=com.arcade.orbital"},
  };
  for (const Case& c : cases) {
    // Each case gets a stage of its own for its platform and language, and the strings are loaded
    // once that stage is up, before the text is asked for.
    CircleStage local(c.platform, c.language);
    ASSERT_TRUE(local.ok());
    QMHelper::getInstance()->loadStrings("Strings.plist");
    EXPECT_EQ(CircleShare::text(37), c.text) << c.language;
  }
  // Chinese: the title in Chinese, whichever translation of the format the table holds.
  CircleStage chinese(Platform::Android, "zh-Hans");
  QMHelper::getInstance()->loadStrings("Strings.plist");
  const std::string text = CircleShare::text(37);
  EXPECT_NE(text.find("37"), std::string::npos) << text;
  EXPECT_NE(text.find("#永恒轨道#"), std::string::npos) << text;
  EXPECT_NE(text.find("id=com.arcade.orbital"), std::string::npos) << text;
}

TEST_F(CircleScreens, TheAboutButtonLeadsToTheAboutScreen) {
  open(kTwoRings, false);
  Button* about = game->getAboutButton();
  ASSERT_NE(about, nullptr);
  stage.tap(about->getParent()->convertToWorldSpace(about->getPosition()));
  stage.step();
  EXPECT_TRUE(game->isTouchAccepted()) << "the button took the tap, not the game";
  EXPECT_NE(stage.waitFor<QMAboutUs>(60), nullptr);
}

// Two circles are set up at different depths, one directly in the chunk and one inside a plain
// container, because pausing treats them differently: the first keeps its fade frozen, the second
// fades on and hides.
TEST_F(CircleScreens, PauseFreezesPlayUntilContinued) {
  open(R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
    {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
      {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]},
    {"kind": "node", "children": [
      {"class": "CircleType1", "kind": "node", "position": [160, 380], "children": [
        {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png"}]}]}]}})");
  // The first circle is fading since the run started; landing on the circle inside the
  // container starts its fade too.
  GameCircle* first = circle(0);
  // Child 1 of the chunk is the plain container, and its single child is the second circle.
  GameCircle* inner =
      dynamic_cast<GameCircle*>(game->getChunks().front()->getChildAt(1)->getChildAt(0));
  ASSERT_NE(inner, nullptr);
  ASSERT_GT(first->getNumberOfRunningActions(), 0u);
  const Vec2 c = inWorld(inner);
  // The dot starts 80 below the circle's centre and flies straight up at 380, so a single step is
  // enough for it to land.
  fly(Vec2(c.x, c.y - 80), Vec2(0, 380));
  stage.step();
  ASSERT_EQ(dot()->getOnCircle(), inner);
  stage.advance(1);
  ASSERT_EQ(dot()->getOnCircle(), inner);
  ASSERT_LT(first->getOpacity(), 255) << "the first circle's fade is under way";
  // These values are taken just before the pause and compared after ten seconds under the menu.
  const float timer = game->getInverseTimer();
  const float turned = inner->getRotation();
  const uint8_t firstOpacity = first->getOpacity();

  Button* pause = game->getPauseButton();
  stage.tap(pause->getParent()->convertToWorldSpace(pause->getPosition()));
  stage.step();
  ASSERT_NE(game->getPauseMenu(), nullptr) << "the HUD button opens the menu";
  EXPECT_EQ(dot()->getOnCircle(), inner) << "the tap on the button does not shoot the dot";
  EXPECT_EQ(stage.audio().musicState(), RecorderAudio::MusicState::Paused);
  stage.tap(Vec2(160, 100));  // reaches only the menu's dimmer
  // Ten seconds are enough for the inner circle's fade to run out and hide it, which the death
  // after resuming depends on.
  stage.advance(10);
  EXPECT_TRUE(stage.loggedLine("touch menu"));
  EXPECT_FLOAT_EQ(game->getInverseTimer(), timer);
  EXPECT_FLOAT_EQ(inner->getRotation(), turned) << "the per-frame step turns nothing";
  EXPECT_TRUE(first->isVisible()) << "a chunk's own circle keeps its fade frozen";
  EXPECT_EQ(first->getOpacity(), firstOpacity);
  EXPECT_FALSE(inner->isVisible()) << "a circle in a container fades on under the menu";
  EXPECT_FALSE(game->isDead()) << "nothing is tested while the step is paused";

  Node* menu = game->getPauseMenu();
  Node* resume = menu->getChildByTag(3);
  stage.tap(menu->convertToWorldSpace(resume->getPosition()));
  stage.step();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_EQ(game->getPauseDimmer(), nullptr);
  // The timer has already moved on in the step that handled the tap, so play resumes without an
  // idle frame.
  EXPECT_GT(game->getInverseTimer(), timer);
  // One more step tests the dot again and finds that the circle it rides is hidden.
  stage.step();
  EXPECT_TRUE(game->isDead()) << "the dot rode a circle that hid under the menu";
  stage.advance(0.5f);
  EXPECT_LT(first->getOpacity(), firstOpacity) << "the frozen fade goes on where it stopped";
  EXPECT_TRUE(first->isVisible());
}

// Each switch is tapped twice in a menu of its own: off gives volume 0 and opacity 100, on
// restores opacity 255 and the volume of the case, 0.5 for effects and 1.0 for music.
TEST_F(CircleScreens, TheSwitchesToggleTheirSettingAndVolume) {
  open();
  struct Case {
    int tag;
    const char* key;
    float onVolume;
  };
  for (const Case& k : {Case{1, "soundOn", 0.5f}, Case{0, "musicOn", 1.0f}}) {
    // The handlers are called directly to open and close the menu, so no tap on the HUD is
    // involved.
    game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
    Node* menu = game->getPauseMenu();
    Node* button = menu->getChildByTag(k.tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getOpacity(), 255);
    auto volume = [&] {
      return k.tag == 1 ? Audio::instance().getEffectsVolume() : Audio::instance().getMusicVolume();
    };
    const Vec2 at = menu->convertToWorldSpace(button->getPosition());
    stage.tap(at);
    stage.step();
    // The fallback is the opposite of the expected value, here and after the second tap, so a
    // setting that was never written fails the check.
    EXPECT_FALSE(Settings::instance().getBool(k.key, true));
    EXPECT_EQ(button->getOpacity(), 100);
    EXPECT_FLOAT_EQ(volume(), 0);
    stage.tap(at);
    stage.step();
    EXPECT_TRUE(Settings::instance().getBool(k.key, false));
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_FLOAT_EQ(volume(), k.onVolume);
    game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  }
}

}  // namespace

namespace {

// The about screen leads on to the Prism game, which then reads this game's panel file.
TEST(CirclePanelFile, ServesThePrismPanelUnderTheseSearchPaths) {
  CircleStage stage;
  ASSERT_TRUE(stage.ok());
  stage.run(PrismGame::createScene());
  stage.step();
  auto* prism = stage.top<PrismGame>();
  ASSERT_NE(prism, nullptr);
  // The panel is brought up directly, without playing a round of Prism first.
  prism->showGameOver();
  stage.advance(0.5f);
  ASSERT_NE(prism->getResultPanel(), nullptr);
  // These are the labels Prism looks up by tag in the panel; the log check below makes sure it did
  // not report a missing part either.
  for (int tag : {2, 3, 997, 998}) EXPECT_NE(prism->getPanelLabel(tag), nullptr) << tag;
  EXPECT_FALSE(stage.loggedLine("result panel has no"));
  // Its own badge shows or hides; the Circle game's mark stays hidden.
  EXPECT_FALSE(prism->getResultPanel()->getChildByTag(71)->isVisible());
}

}  // namespace
