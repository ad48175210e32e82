// The title, the one-player panel, the pause menu and its switches, and the messages sent.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Nebula/NebulaStart.h"
#include "NebulaFixture.h"
#include "Prism/QMAboutUs.h"
#include "Shared/QMHelper.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

int hearts() { return QMHelper::getInstance()->getCountOfThings("playNumRemain"); }

struct NebulaEnd : NebulaPlay {
  // A one-player run ended by a UFO, the revive declined: the panel is up.
  void endRun(int finalScore) {
    start();
    freeze();
    player()->setPosition(160, 284);
    game->setScore(finalScore);
    // The UFO sits exactly on the rocket and is active, so the single frame that follows registers
    // the contact and ends the run.
    ufoAt(Vec2(160, 284));
    frame();
    // The revive offer comes with a delay: it isn't there 20 frames after the death but is by 30.
    stage->step(30);
    ASSERT_NE(alert(), nullptr);
    // Dropping what was sent so far makes the first entry of sent() the message that the end of
    // the run itself produces.
    stage->clearSent();
    alert()->cancelCallBack(nullptr, ButtonEvent::UpInside);
    // The panel follows the refusal some frames later, so this polls for up to a second and stops
    // at the first frame that has it. Timings in the tests below therefore count from the panel's
    // appearance.
    for (int i = 0; i < 60 && !game->getResultPanel(); ++i) stage->step();
    ASSERT_NE(game->getResultPanel(), nullptr);
  }
  Node* panelChild(int tag) const { return game->getResultPanel()->getChildByTag(tag); }
};

TEST_F(NebulaPlay, TheFirstTitleGrantsFiveHeartsOnce) {
  // The flag decides, not the number of hearts: both cases start with 0 hearts, and only the one
  // whose flag is still 0 gets 5. With the flag at 1 the count stays at 0.
  struct Case {
    int firstEnter;  // as another game's home scene may have left it
    int heartsAfter;
  } cases[] = {{0, 5}, {1, 0}};
  for (const Case& c : cases) {
    QMHelper* helper = QMHelper::getInstance();
    helper->setCountOfThings("playNumRemain", 0);
    helper->setCountOfThings("fisrtEnter", c.firstEnter);
    show(NebulaStart::createScene());
    EXPECT_EQ(helper->getCountOfThings("fisrtEnter"), 1);
    EXPECT_EQ(hearts(), c.heartsAfter) << "fisrtEnter was " << c.firstEnter;
    // The flag is 1 by now in both cases, so another title must leave the count alone. The second
    // step is there because a replacement takes effect only at the next frame.
    Stage::instance().replaceScene(NebulaStart::createScene());
    stage->step(2);
    EXPECT_EQ(hearts(), c.heartsAfter) << "a second title";
  }
}

TEST_F(NebulaPlay, TheBadgeSaysUnlimitedInItsLanguage) {
  struct Case {
    const char* language;
    const char* text;
  } cases[] = {{"en", "Unlimited"}, {"zh-Hans", "无限"}, {"ja", "無制限"}};
  for (const Case& c : cases) {
    Device::setLanguage(c.language);
    // The texts in memory belong to the language set when they were loaded, so each change of
    // language needs a reload before the title is built.
    QMHelper::getInstance()->loadStrings("Strings.plist");
    show(NebulaStart::createScene());
    auto* title = stage->top<NebulaStart>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getHeartsLabel()->getString(), c.text);
    EXPECT_EQ(title->getHeartsLabel()->getFontSize(), 7);
    // Two seconds of frames give the title's own updates time to run, and none of them may bring
    // up the refill notice.
    stage->step(120);
    EXPECT_FALSE(title->getRefillLabel()->isVisible());
  }
}

TEST_F(NebulaPlay, TheRefillNoticeCountsDownWhileHeartsAreShort) {
  show(NebulaStart::createScene());
  auto* title = stage->top<NebulaStart>();
  ASSERT_NE(title, nullptr);
  QMHelper* helper = QMHelper::getInstance();
  helper->setCountOfThings("playNumRemain", 5);
  // Refreshes the labels by hand, so the new count shows without stepping the scene.
  title->updateLabels(0);
  EXPECT_EQ(title->getHeartsLabel()->getString(), "5/5");
  EXPECT_FALSE(title->getRefillLabel()->isVisible());
  helper->setCountOfThings("playNumRemain", 3);
  // Starts the wait for the next heart. Without it there would be no remaining time for the notice
  // to count down.
  helper->tagNextTimeToGenHeart();
  title->updateLabels(0);
  EXPECT_EQ(title->getHeartsLabel()->getString(), "3/5");
  EXPECT_TRUE(title->getRefillLabel()->isVisible());
  // The expected text is built from the helper's own remaining seconds, split into minutes and
  // seconds without padding: 125 s would read "Wait 2m5s to refill". The last check makes sure the
  // comparison wasn't made on a wait of zero.
  const int s = helper->secondsRemainToGenerateNewPlayTime();
  EXPECT_EQ(title->getRefillLabel()->getString(),
            formatString("Wait %dm%ds to refill", s / 60, s % 60));
  EXPECT_GT(s, 0);
}

TEST_F(NebulaPlay, TheTitleButtonsLeadToTheirScenes) {
  // The two play buttons swap the scene at once, so the play scene is already on top after one
  // step. The about button fades, and its screen has to be waited for.
  struct Case {
    int button;  // 1 one player, 2 two players, 3 about
    bool fades;
  } cases[] = {{1, false}, {2, false}, {3, true}};
  for (const Case& c : cases) {
    show(NebulaStart::createScene());
    auto* title = stage->top<NebulaStart>();
    ASSERT_NE(title, nullptr);
    if (c.button == 1) title->player1ButtonTapped(nullptr, ButtonEvent::UpInside);
    if (c.button == 2) title->player2ButtonTapped(nullptr, ButtonEvent::UpInside);
    if (c.button == 3) title->aboutButtonTapped(nullptr, ButtonEvent::UpInside);
    // A second tap during the change makes no second scene.
    if (c.button == 3) title->aboutButtonTapped(nullptr, ButtonEvent::UpInside);
    stage->step();
    EXPECT_EQ(Stage::instance().isFading(), c.fades) << "button " << c.button;
    if (c.button == 3) {
      EXPECT_NE(stage->waitFor<QMAboutUs>(60), nullptr);
    } else {
      auto* play = stage->top<NebulaMain>();
      ASSERT_NE(play, nullptr);
      // Both play buttons lead to the same kind of scene; only the mode tells them apart.
      EXPECT_EQ(play->getIsDouble(), c.button == 2);
    }
  }
}

TEST_F(NebulaEnd, TheBestScoreAndTheAdsMessage) {
  // A record has to be beaten, not matched: with 12 stored, a run of 12 sends no "best" and shows
  // no badge, while 13 sends "best" as the string "13" and shows it. A run of 4 against 30 leaves
  // 30 in place, and a first run of 0 counts as no record.
  struct Case {
    int stored, run, best;
    const char* sent;
    bool badge;  // the panel file's NEW badge (1189)
  } cases[] = {
      {12, 12, 12, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})",
       false},
      {12, 13, 13,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{"best":"13"}})",
       true},
      {0, 0, 0, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})", false},
      {30, 4, 30, R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})",
       false},
  };
  for (const Case& c : cases) {
    // Stored before the run, because the end of the run compares its score with this value and may
    // overwrite it.
    Settings::instance().setInt("bKey", c.stored);
    endRun(c.run);
    // The default of -1 makes a missing key visible; with a default of 0 the {0, 0, 0} case would
    // pass without anything stored.
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.best);
    ASSERT_FALSE(stage->sent().empty());
    EXPECT_EQ(stage->sent().front(), c.sent) << "run " << c.run;
    SCOPED_TRACE(c.run);
    Label* scoreLabel = game->getPanelScoreLabel();
    Label* bestLabel = game->getPanelBestLabel();
    ASSERT_NE(scoreLabel, nullptr);
    ASSERT_NE(bestLabel, nullptr);
    EXPECT_EQ(scoreLabel->getString(), std::to_string(c.run));
    EXPECT_EQ(bestLabel->getString(), std::to_string(c.best));
    EXPECT_EQ(scoreLabel->getFontSize(), 50);
    EXPECT_EQ(scoreLabel->getTextColor(), Color4B(27, 158, 169, 255));
    EXPECT_EQ(bestLabel->getTextColor(), Color4B(27, 160, 171, 200));
    EXPECT_EQ(panelChild(4), nullptr);
    ASSERT_NE(panelChild(1189), nullptr);
    // The badge node is part of the panel in every case and is only shown or hidden, so its
    // presence is asserted first and its visibility is what differs.
    EXPECT_EQ(panelChild(1189)->isVisible(), c.badge);
    EXPECT_FALSE(game->isStarted());
  }
}

TEST_F(NebulaEnd, TheButtonsFadeInInTurnAndTheLeaderboardHidesOnAndroid) {
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    // Set before the run, so that the platform is already in place when the panel is built.
    Device::setPlatform(platform);
    endRun(3);
    EXPECT_EQ(panelChild(8)->isVisible(), platform == Platform::IOS);
    // At 1.3 s the home button is fading in, replay is not.
    stage->step(78);
    EXPECT_GT(panelChild(19)->getDisplayedOpacity(), 0);
    EXPECT_LT(panelChild(19)->getDisplayedOpacity(), 255);
    EXPECT_EQ(panelChild(6)->getDisplayedOpacity(), 0);
    // This brings the time to 108 frames, or 1.8 s, when the fades are over. Opacity and
    // visibility are separate: on Android the button with tag 8 is hidden and still has to reach
    // 255.
    stage->step(30);
    for (int tag : {6, 7, 8, 9, 19}) EXPECT_EQ(panelChild(tag)->getDisplayedOpacity(), 255) << tag;
  }
}

TEST_F(NebulaEnd, ShareRateAndRankSendTheirMessages) {
  endRun(7);
  // The run's end has already sent its ads message. Clearing it lets the indexes 0 to 2 stand for
  // the three taps below.
  stage->clearSent();
  game->shareButtonTapped(nullptr, ButtonEvent::UpInside);
  game->rateButtonTapped(nullptr, ButtonEvent::UpInside);
  game->rankButtonTapped(nullptr, ButtonEvent::UpInside);
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(stage->sent().size(), 3u);
  EXPECT_EQ(
      stage->sent()[0],
      R"({"calling_method_name":"popShare","calling_method_params":{"word":"Oh my GOD!I get 7 pts in #Nebula Rover# Download NOW:https://play.google.com/store/apps/details?id=com.arcade.nebularover"}})");
  // Messages without parameters leave the key out altogether, unlike the ads message, which
  // carries an empty object.
  EXPECT_EQ(stage->sent()[1], R"({"calling_method_name":"popRate"})");
  EXPECT_EQ(stage->sent()[2], R"({"calling_method_name":"popRank"})");
}

TEST_F(NebulaPlay, TheShareTextNamesTheGameInItsLanguage) {
  // The language picks the sentence and the platform picks the store link, so each case changes
  // both. For Japanese the expected sentence is the English one.
  struct Case {
    const char* language;
    Platform platform;
    const char* text;
  } cases[] = {
      {"ja", Platform::IOS,
       "Oh my GOD!I get 7 pts in #Nebula Rover# Download "
       "NOW:https://apps.apple.com/app/id1000000005"},
      {"zh-Hans", Platform::Android,
       "天哪！我得了7分，就在#星云漂流客#！立即下载：https://play.google.com/store/apps/"
       "details?id=com.arcade.nebularover"},
  };
  for (const Case& c : cases) {
    Device::setLanguage(c.language);
    Device::setPlatform(c.platform);
    QMHelper::getInstance()->loadStrings("Strings.plist");
    // The text is made by a static function from the score alone, so no scene has to run here.
    EXPECT_EQ(NebulaMain::shareText(7), c.text);
  }
}

TEST_F(NebulaPlay, PausingAfterADeathHoldsTheOfferBack) {
  start();
  freeze();
  player()->setPosition(160, 284);
  ufoAt(Vec2(160, 284));
  frame();
  // Ten frames after the death the offer is still pending, which is the moment the pause has to
  // catch.
  stage->step(10);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);  // once open, a second tap is ignored
  // Two seconds is far beyond the offer's normal delay, so an alert here would mean that its timer
  // kept running under the pause.
  stage->step(120);
  EXPECT_EQ(alert(), nullptr);
  // A single PauseMusic call shows that the second tap did not run the pause again.
  EXPECT_EQ(stage->audio().callsOf(AudioCall::Op::PauseMusic).size(), 1u);
  game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_EQ(game->getPauseLayer(), nullptr);
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  // Paused time doesn't count: 10 frames before the pause and 10 after it make 20, still too
  // early. The next 20 make 40, which is past the delay.
  stage->step(10);
  EXPECT_EQ(alert(), nullptr);
  stage->step(20);
  EXPECT_NE(alert(), nullptr);
}

TEST_F(NebulaPlay, PausingFreezesTheFieldAndHomeLeadsToTheTitle) {
  start();
  SpaceShip* rocket = player();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  // Read after the pause, while the rocket still has its speed. Unpaused, it would cover about 100
  // points in the 60 frames that follow.
  const Vec2 at = rocket->getPosition();
  stage->step(60);
  EXPECT_EQ(rocket->getPosition(), at);
  EXPECT_NE(game->getPauseMenu(), nullptr);
  game->backToHomeTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_NE(stage->waitFor<NebulaStart>(60), nullptr);
}

TEST_F(NebulaPlay, TheSwitchesFlipAndSetTheirVolumes) {
  start();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  // The switches exist only while the menu is open. Tag 0 is the music button and tag 1 the sound
  // button.
  auto* music = dynamic_cast<Button*>(game->getPauseMenu()->getChildByTag(0));
  auto* sound = dynamic_cast<Button*>(game->getPauseMenu()->getChildByTag(1));
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sound, nullptr);
  // Each tap flips what the tap before it left, starting from both switches on, so the order of
  // the cases matters. Off means volume 0 and a dimmed button at opacity 100; on brings music back
  // to 0.5 but effects to 1.0.
  struct Case {
    bool music;  // else sound
    bool onAfter;
    int opacity;
    float volume;
  } cases[] = {{true, false, 100, 0},
               {true, true, 255, 0.5f},
               {false, false, 100, 0},
               {false, true, 255, 1.0f}};
  for (const Case& c : cases) {
    if (c.music)
      game->musicButtonTapped(music, ButtonEvent::UpInside);
    else
      game->soundButtonTapped(sound, ButtonEvent::UpInside);
    Button* tapped = c.music ? music : sound;
    // The default is the opposite of the expected value, so a setting that was never stored fails
    // the check.
    EXPECT_EQ(Settings::instance().getBool(c.music ? "musicOn" : "soundOn", !c.onAfter), c.onAfter);
    EXPECT_EQ(tapped->getOpacity(), c.opacity);
    EXPECT_FLOAT_EQ(
        c.music ? Audio::instance().getMusicVolume() : Audio::instance().getEffectsVolume(),
        c.volume);
  }
  game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  // Changed while the menu is closed, so the menu opened next has to take its look from the stored
  // settings. Music shows as off, and sound stays on from the last case above.
  Settings::instance().setBool("musicOn", false);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_EQ(dynamic_cast<Button*>(game->getPauseMenu()->getChildByTag(0))->getOpacity(), 100);
  EXPECT_EQ(dynamic_cast<Button*>(game->getPauseMenu()->getChildByTag(1))->getOpacity(), 255);
}

TEST_F(NebulaPlay, ReplayKeepsTheMode) {
  for (bool twoPlayers : {false, true}) {
    start(twoPlayers);
    game->replayButtonTapped(nullptr, ButtonEvent::UpInside);
    game->replayButtonTapped(nullptr, ButtonEvent::UpInside);
    // Kept only as an address to compare with, since the replaced scene may be gone once the new
    // one runs.
    NebulaMain* old = game;
    NebulaMain* next = nullptr;
    // Ends at the first play scene that isn't the old one; next may also be null on the way if no
    // play scene is on top.
    for (int i = 0; i < 60 && (!next || next == old); ++i) {
      stage->step();
      next = stage->top<NebulaMain>();
    }
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old);
    EXPECT_EQ(next->getIsDouble(), twoPlayers);
  }
}

// Title, both modes, a death, the panel and the pause menu.
void driveTheRoad(NebulaPlay& t) {
  t.show(NebulaStart::createScene());
  t.stage->step(2);
  auto* title = t.stage->top<NebulaStart>();
  ASSERT_NE(title, nullptr);
  title->player2ButtonTapped(nullptr, ButtonEvent::UpInside);
  t.stage->step(200);
  auto* duo = t.stage->top<NebulaMain>();
  ASSERT_NE(duo, nullptr);
  // Calling the ending directly puts up the two-player panel without having to stage a collision.
  duo->showGameOverDouble();
  t.stage->step(2);
  t.start(false);
  t.game->activePauseShipsEffect();
  t.game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  t.game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  t.freeze();
  t.player()->setPosition(160, 284);
  // Two pieces are needed to use both trail pictures: the first one added gets the tail, later
  // ones the fire.
  t.game->addTrailToSpaceShip(t.player());
  t.game->addTrailToSpaceShip(t.player());
  t.gemAt(Vec2(160, 284), 1);
  t.frame();
  t.stage->step(30);
  t.ufoAt(Vec2(160, 284));
  t.frame();
  // Waits out the delay of the revive offer, so that declining it on the next line leads on to the
  // one-player panel.
  t.stage->step(30);
  t.game->dontSaveMe(nullptr);
  t.stage->step(30);
  t.game->shareButtonTapped(nullptr, ButtonEvent::UpInside);
}

TEST_F(NebulaPlay, MissingAssetsAreLoggedByNameAndNothingBreaks) {
  // Narrows the search to the stage's data folder, so the game's pictures and panels can't be
  // found. It happens after SetUp has loaded the texts, and the whole route must still run without
  // its assets.
  FileSystem::instance().setSearchPaths({stage->dataDir()});
  driveTheRoad(*this);
  for (const char* name :
       {"nr_bg.png", "nr_logo.png", "nr_rocket.png", "nr_rocket_smoke.ccbi", "nr_ufo_halo.ccbi",
        "nr_bomb.ccbi", "endNode_double.ccbi", "endNode.ccbi", "cr_pause_menu.ccbi"})
    EXPECT_TRUE(stage->loggedLine(name)) << name;
}

TEST_F(NebulaPlay, ThePublishedAssetsLoadWithoutAWarning) {
  std::vector<std::string> warnings;
  // Takes the place of the stage's own sink for this test and keeps warnings and worse. It holds
  // warnings by reference, so it has to be detached before that local goes out of scope.
  setLogSink([&warnings](LogLevel level, const std::string& tag, const std::string& text) {
    if (level >= LogLevel::Warn) warnings.push_back(tag + ": " + text);
  });
  driveTheRoad(*this);
  setLogSink(nullptr);
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

// With ARCADE_SHOTS set, pictures of the title, a run and the panels go to that folder.
TEST_F(NebulaPlay, DrawsTheScenes) {
  // Null when the variable isn't set: the pictures are skipped then, but the scenes are still
  // driven and checked.
  const char* dir = std::getenv("ARCADE_SHOTS");
  show(NebulaStart::createScene());
  stage->step(2);
  if (dir) stage->shot(std::string(dir) + "/nebula_title.png");
  // The title's deep navy backdrop and its teal one-player button.
  const Color4B sky = stage->probe(Vec2(20, 300));
  // Loose bounds on single pixels: they tell a dark backdrop and a teal button from an empty or
  // missing picture without depending on exact colours.
  EXPECT_LT(sky.r, 60);
  EXPECT_LT(sky.g, 60);
  const Color4B button = stage->probe(Vec2(100, 274));
  EXPECT_GT(button.g, 120);
  EXPECT_GT(button.b, 120);
  EXPECT_LT(button.r, 80);

  show(NebulaMain::createSceneWithDouble(false));
  // Ten frames in, the guide is still up, which is the picture wanted here. The start() below runs
  // a new scene past it.
  stage->step(10);
  if (dir) stage->shot(std::string(dir) + "/nebula_guide.png");
  start();
  freeze();
  ufoAt(player()->getPosition());
  frame();
  // Long enough for the death to play out and the revive offer to appear.
  stage->step(60);
  EXPECT_NE(alert(), nullptr);
  if (dir) stage->shot(std::string(dir) + "/nebula_revive.png");

  start();
  // A constant turn keeps the rocket circling, so its trail is drawn as a curve and the rocket
  // stays near its place.
  player()->setDirection(kTurnClockwise);
  for (int i = 0; i < 6; ++i) game->addTrailToSpaceShip(player());
  for (int i = 0; i < 4; ++i) game->randomGenerateGen();
  for (int i = 0; i < 6; ++i) game->randomGenerateEnemy();
  stage->step(80);
  game->activePauseShipsEffect();
  stage->step(30);
  if (dir) stage->shot(std::string(dir) + "/nebula_play.png");
  // Set before the ending, because the panel shows the score the run had at that point.
  game->setScore(9);
  game->showGameOver();
  stage->step(120);
  if (dir) stage->shot(std::string(dir) + "/nebula_panel.png");

  start(true);
  // Trails of different length, four and two pieces, let the two ships be told apart in the
  // picture.
  for (int i = 0; i < 4; ++i) game->addTrailToSpaceShip(player(0));
  for (int i = 0; i < 2; ++i) game->addTrailToSpaceShip(player(1));
  player(0)->setDirection(kTurnClockwise);
  stage->step(60);
  if (dir) stage->shot(std::string(dir) + "/nebula_duo.png");
  game->showGameOverDouble();
  stage->step(60);
  if (dir) stage->shot(std::string(dir) + "/nebula_duo_panel.png");
  EXPECT_NE(game->getResultPanel(), nullptr);
}

}  // namespace
