// The Corsair end panel and coin bank, the pause menu and its switches, the share text and the
// title's messages.
#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <memory>

#include "Corsair/CorsairMain.h"
#include "Corsair/QMShop.h"
#include "CorsairStage.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/draw/Label.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Runs the game layer on a simulated stage and checks what the end panel, the pause menu and the
// title's buttons do to stored settings, sound and outgoing messages. A test calls start() for a
// fresh stage, writes the settings it needs, then build() to show the scene. Tests of the panel go
// on to endRun(), which kills the ship with a real shell, so the panel comes up through the
// ordinary game-over path. Results are read back from Settings, the layer's labels and the
// envelopes the stage has collected.
constexpr float kCx = 160, kCy = 284;

// The point is in the wave's own 320 x 480 space, whose centre is (160, 240), and not in screen
// coordinates.
std::string shellAt(const Vec2& at) {
  return "{\"version\": 1, \"root\": {\"kind\": \"node\", \"contentSize\": [320, 480], "
         "\"children\": "
         "[{\"kind\": \"sprite\", \"file\": \"cr_shell.png\", \"position\": [" +
         std::to_string(at.x) + ", " + std::to_string(at.y) + "]}]}}";
}

// A string parameter of an envelope, "" when it has none.
std::string paramOf(const std::string& envelope, const char* key) {
  // A text that doesn't parse gives a null root, which the lookups and json_decref accept, so a
  // bad envelope, a missing key and a value that isn't a string all end as "".
  json_error_t err;
  json_t* root = json_loads(envelope.c_str(), 0, &err);
  const char* value =
      root ? json_string_value(json_object_get(json_object_get(root, "calling_method_params"), key))
           : nullptr;
  // The copy has to come before json_decref, because the value points into the tree that call
  // frees.
  std::string out = value ? value : "";
  json_decref(root);
  return out;
}

// The game pointer belongs to the running scene: it is null until build() and goes stale once
// start() drops the stage or the game moves to another scene.
struct CorsairPanel : ::testing::Test {
  std::unique_ptr<CorsairStage> stage;
  CorsairMain* game = nullptr;
  void start(Platform platform = Platform::Android, const std::string& language = "en") {
    // The old stage goes first; assigning straight away would build the new one while the old was
    // still alive.
    stage.reset();
    stage = std::make_unique<CorsairStage>(platform, language);
    ASSERT_TRUE(stage->ok());
  }
  void build() {
    stage->run(CorsairMain::createScene());
    game = stage->top<CorsairMain>();
    ASSERT_NE(game, nullptr);
    stage->step();
  }
  // Ends a one-heart run with the score: a shell on the ship, then the 0.4 s heart fall.
  void endRun(int score) {
    game->setScore(score);
    const Vec2 s = game->shipWorldPosition();
    // Turns the ship's screen position into wave space. The centres share x = 160, so only y
    // moves: a ship 96 above the centre stands at 380, and 380 - 284 + 240 = 336.
    stage->writeFile("fx_end.ccbi", shellAt(Vec2(s.x, s.y - kCy + 240)));
    // startWave() turns a wave by some multiple of 45 degrees, which would carry the shell away
    // from the ship.
    game->startWave("fx_end.ccbi")->setRotation(0);
    stage->advance(0.5);
    ASSERT_TRUE(game->isGameOver());
    ASSERT_NE(game->getPanel(), nullptr);
  }
  // Searches from the newest envelope back. The quotes around the name keep a longer name that
  // contains it from matching; "" means nothing was found.
  std::string lastEnvelope(const std::string& name) const {
    for (auto it = stage->sent().rbegin(); it != stage->sent().rend(); ++it)
      if (it->find("\"" + name + "\"") != std::string::npos) return *it;
    return "";
  }
};

}  // namespace

// With 100 banked, a score of 25 stores 125 immediately while the label still reads "Total 100"
// until the coin lands. A score of 0 sends no coin, so its label is final from the start.
TEST_F(CorsairPanel, TheRunsScoreFillsTheBankAndTheBest) {
  struct Case {
    int score, bank, best;
    bool flies;
    std::string ads;  // the parameters of "showFullScreenAds"
    int storedBest;
  } cases[] = {
      {0, 100, 0, false, "{}", 0},
      {25, 100, 40, true, "{}", 40},
      {30, 0, 20, true, "{\"best\":\"30\"}", 30},
      {20, 5, 20, true, "{}", 20},  // equal is not a new best
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    start();
    // Stored between start() and build(), so the scene is created with these values in place.
    Settings::instance().setInt("mKey", c.bank);
    Settings::instance().setInt("bKey", c.best);
    build();
    endRun(c.score);
    // The default of -1 can't equal an expected amount, so a key that was never written fails the
    // check.
    EXPECT_EQ(Settings::instance().getInt("mKey", -1), c.bank + c.score);  // at once
    EXPECT_EQ(Settings::instance().getInt("bKey", -1), c.storedBest);
    EXPECT_EQ(game->getBestLabel()->getString(), "BEST " + std::to_string(c.storedBest));
    const std::string ads = lastEnvelope("showFullScreenAds");
    ASSERT_FALSE(ads.empty());
    EXPECT_NE(ads.find(c.ads), std::string::npos) << ads;
    EXPECT_EQ(stage->effectCount("fail.mp3"), 1);
    const std::string before = "Total " + std::to_string(c.flies ? c.bank : c.bank + c.score);
    EXPECT_EQ(game->getTotalLabel()->getString(), before);
    stage->advance(1.8);  // the coin lands after 1.7 s
    EXPECT_EQ(game->getTotalLabel()->getString(), "Total " + std::to_string(c.bank + c.score));
    const std::vector<std::string> names = stage->sentNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "reportScore"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "showBanner"), 0);
  }
}

TEST_F(CorsairPanel, ThePlatformPicksTheLeaderboardAndTheShareLink) {
  struct Case {
    Platform platform;
    std::string language;
    bool rankShown;
    std::string word;
  } cases[] = {
      {Platform::Android, "en", false,
       "Oh my GOD!I get 7 pts in #CorsairRaid# Download "
       "Now:https://play.google.com/store/apps/details?id=com.arcade.corsairraid"},
      {Platform::IOS, "en", true,
       "Oh my GOD!I get 7 pts in #CorsairRaid# Download Now: "
       "https://apps.apple.com/app/id1000000006"},
      {Platform::IOS, "zh-Hans", true,
       "天哪！我在#海盗突袭#中得了7分，立即下载：https://apps.apple.com/app/id1000000006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    start(c.platform, c.language);
    build();
    endRun(7);
    EXPECT_EQ(game->getPanel()->getChildByTag(8)->isVisible(), c.rankShown);
    // The end of the run has already sent messages, such as the ads request; dropping them makes
    // the share envelope the first in the list.
    stage->clearSent();
    game->shareButtonTapped(nullptr, ButtonEvent::UpInside);
    ASSERT_EQ(stage->sentNames(), std::vector<std::string>{"popShare"});
    EXPECT_EQ(paramOf(stage->sent()[0], "word"), c.word);
  }
}

TEST_F(CorsairPanel, TheTitleAndPanelButtonsSendTheirMessages) {
  start(Platform::IOS);
  build();
  struct Case {
    Vec2 at;
    const char* message;
  } title[] = {{{290, 80}, "openFacebook"}, {{30, 80}, "moreApps"}};
  for (const Case& c : title) {
    stage->clearSent();
    stage->tap(c.at);
    stage->step();
    EXPECT_EQ(stage->sentNames(), std::vector<std::string>{c.message});
  }
  // A tap elsewhere on the title would have started play.
  EXPECT_FALSE(game->isTitleDismissed());  // the buttons took those taps
  endRun(3);
  struct Tag {
    int tag;
    const char* message;
  } panel[] = {{8, "popRank"}, {9, "popRate"}};
  for (const Tag& t : panel) {
    stage->clearSent();
    stage->tapNode(game->getPanel()->getChildByTag(t.tag));
    stage->step();
    EXPECT_EQ(stage->sentNames(), std::vector<std::string>{t.message}) << t.tag;
  }
  // The ship-yard button leads to the yard.
  stage->tapNode(game->getPanel()->getChildByTag(5));
  stage->step();
  EXPECT_NE(stage->waitFor<QMShop>(), nullptr);
}

TEST_F(CorsairPanel, ThePauseMenuFreezesPlayAndItsButtonsStayLive) {
  start();
  build();
  // A stored 1 picks the short guide, with play starting about 1.8 s after the tap. A multiple of
  // ten would pick the intro, whose 8.2 s would outlast the 4 s below.
  Settings::instance().setInt("out", 1);
  stage->tap(Vec2(kCx, 150));
  stage->advance(4);  // guide, then the first wave
  ASSERT_TRUE(game->isStarted());
  ASSERT_FALSE(game->getWaves().empty());
  Node* wave = game->getWaves().back();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  ASSERT_NE(game->getPauseMenu(), nullptr);
  ASSERT_FALSE(game->isGameOver());
  EXPECT_TRUE(game->isPaused());
  const int wavesBefore = static_cast<int>(game->getWaves().size());
  const int roundWave = game->getWave();
  Node* piece = wave->getChildAt(0);
  // Kept for two checks: the piece must still be here after five paused seconds, and must have
  // left it half a second after continuing.
  const Vec2 at = piece->getPosition();
  stage->advance(5);
  EXPECT_EQ(piece->getPosition().x, at.x);
  EXPECT_EQ(piece->getPosition().y, at.y);
  EXPECT_EQ(game->getWave(), roundWave);
  EXPECT_EQ(static_cast<int>(game->getWaves().size()), wavesBefore);

  // The music switch: off, then on at 0.3.
  Node* music = game->getPauseMenu()->getChildAt(0);
  stage->tapNode(music);
  stage->step();
  // The default is the opposite of the expected value, here and in the checks below, so a switch
  // that stored nothing fails.
  EXPECT_FALSE(Settings::instance().getBool("musicOn", true));
  EXPECT_EQ(music->getOpacity(), 100);
  EXPECT_FLOAT_EQ(stage->audio().getMusicVolume(), 0);
  stage->tapNode(music);
  stage->step();
  EXPECT_TRUE(Settings::instance().getBool("musicOn", false));
  EXPECT_FLOAT_EQ(stage->audio().getMusicVolume(), 0.3f);
  Node* sound = game->getPauseMenu()->getChildAt(1);
  stage->tapNode(sound);
  stage->step();
  EXPECT_FALSE(Settings::instance().getBool("soundOn", true));
  EXPECT_FLOAT_EQ(stage->audio().getEffectsVolume(), 0);

  stage->tapNode(game->getPauseMenu()->getChildAt(3));  // continue
  stage->step();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_FALSE(game->isPaused());
  stage->advance(0.5);
  EXPECT_FALSE(piece->getPosition().fuzzyEquals(at, 0.01f));
}

TEST_F(CorsairPanel, AFingerLiftedDuringThePauseLeavesTheShipUnsteered) {
  start();
  build();
  Settings::instance().setInt("out", 1);
  stage->tap(Vec2(kCx, 150));
  stage->advance(4);
  ASSERT_TRUE(game->isStarted());
  stage->down(Vec2(40, 200), 1);  // hold to sail
  stage->advance(1);
  ASSERT_TRUE(game->isTouching());
  // The id is kept because the layer's own goes back to 0 on release; only the old id can show
  // that the loop itself has stopped.
  const unsigned sailing = game->getSailingSoundId();
  ASSERT_NE(sailing, 0u);
  const float held = game->getSpeed();
  // A second finger on the pause button, then the first lifts under the menu.
  Button* pause = game->getStopButton()->isVisible() ? game->getStopButton() : nullptr;
  ASSERT_NE(pause, nullptr);
  // The button's position is relative to its parent, while touches are given in world coordinates.
  const Vec2 at = pause->getParent()->convertToWorldSpace(pause->getPosition());
  stage->down(at, 2);
  stage->step();
  stage->up(at, 2);
  stage->step();
  ASSERT_NE(game->getPauseMenu(), nullptr);
  // The lift happens while the menu is up, so the layer must still notice that its steering finger
  // has gone.
  stage->up(Vec2(40, 200), 1);
  stage->step();
  stage->tapNode(game->getPauseMenu()->getChildAt(3));  // continue
  stage->step();
  ASSERT_EQ(game->getPauseMenu(), nullptr);
  stage->advance(1);
  EXPECT_FALSE(game->isTouching());
  EXPECT_EQ(game->getSailingSoundId(), 0u);
  const std::vector<unsigned> playing = stage->audio().playingEffects();
  EXPECT_EQ(std::count(playing.begin(), playing.end(), sailing), 0) << "the sailing loop plays on";
  // At 60 frames a second each frame keeps 11/12 of the speed, which leaves under 1% after a
  // second. A ship still being steered would speed up towards its maximum instead.
  EXPECT_LT(game->getSpeed(), held / 10);  // slowing by five times its speed a second
}

TEST_F(CorsairPanel, ThePauseMenuOnTheTitleFreezesNothing) {
  start();
  build();
  stage->tapNode(game->getSettingsButton());
  stage->step();
  ASSERT_NE(game->getPauseMenu(), nullptr);
  EXPECT_FALSE(game->isPaused());
  stage->tapNode(game->getPauseMenu()->getChildAt(3));
  stage->step();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_FALSE(game->isPaused());
}

// The score of 30 beats the stored best of 9, so a replay that went through the panel's accounting
// would leave 70 in the bank and 30 as the best.
TEST_F(CorsairPanel, ReplayFromThePauseMenuEndsTheRunWithoutAPanel) {
  start();
  Settings::instance().setInt("mKey", 40);
  Settings::instance().setInt("bKey", 9);
  build();
  game->setScore(30);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  stage->tapNode(game->getPauseMenu()->getChildAt(2));
  stage->advance(0.5);
  // The replay brings a new layer, so the checks use this pointer and no longer game.
  CorsairMain* fresh = stage->waitFor<CorsairMain>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getScore(), 0);
  EXPECT_EQ(fresh->getPanel(), nullptr);
  EXPECT_EQ(Settings::instance().getInt("mKey", -1), 40);
  EXPECT_EQ(Settings::instance().getInt("bKey", -1), 9);
}

// Four is a minimum width and not a limit: 7 becomes "0007", while 12345 keeps its five digits.
TEST(CorsairRules, ScoresShowFourDigitsAtLeast) {
  struct Case {
    int score;
    const char* text;
  } cases[] = {{0, "0000"}, {7, "0007"}, {120, "0120"}, {9999, "9999"}, {12345, "12345"}};
  for (const Case& c : cases) EXPECT_EQ(CorsairMain::paddedScore(c.score), c.text);
}

// Coins that land in the frame the run ends add to the score after the HUD's last update; the
// HUD shows the panel's score all the same.
TEST_F(CorsairPanel, TheHudShowsTheFinalScoreUnderThePanel) {
  start();
  build();
  CorsairMain* g = game;
  // A coin lands in every frame until the run is over, the last one in the frame it ends.
  stage->runningScene()->runAction(
      RepeatForever::create(Sequence::create({Delay::create(0), Call::create([g] {
                                                if (!g->isGameOver())
                                                  g->setScore(g->getScore() + 1);
                                              })})));
  endRun(8);
  stage->step(3);
  // Proves that points did arrive after endRun() set 8; without it the label check could pass with
  // no coin landed.
  EXPECT_GT(game->getScore(), 8);
  EXPECT_EQ(game->getScoreLabel()->getString(), CorsairMain::paddedScore(game->getScore()));
}
