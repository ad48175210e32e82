// The logo and home scenes: the hand-over, the first-run grant, what each platform shows, the
// button pulse and the home buttons' messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/QMHelper.h"
#include "Tuber/QMLogoScene.h"
#include "Tuber/TuberGame.h"
#include "Tuber/TuberMain.h"
#include "TuberStage.h"
#include "engine/draw/Label.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Runs the logo and home scenes on a stage built for a chosen platform and language, then checks
// what is shown, stored and sent as time advances. A test calls open first and then home, which
// starts the home scene and returns a pointer that the stage's scene owns, so it must not be used
// after the next open. Counters are read back through the shared QMHelper, while messages to the
// app side are read from the stage.
class TuberHome : public ::testing::Test {
 protected:
  void open(Platform platform = Platform::IOS, const std::string& lang = "en") {
    // The old stage is destroyed before the new one is built; assignment alone would build the new
    // one while the old still lived.
    stage.reset();
    stage = std::make_unique<TuberStage>(platform, lang);
  }
  TuberMain* home() {
    stage->run(TuberMain::createScene());
    // One step lets the scene become the running one, so that top can find it.
    stage->step();
    return stage->top<TuberMain>();
  }
  int counter(const char* name) const { return QMHelper::getInstance()->getCountOfThings(name); }
  std::unique_ptr<TuberStage> stage;
};

}  // namespace

TEST_F(TuberHome, TheLogoHandsOverToTheHomeSceneWithoutAFade) {
  open();
  stage->run(QMLogoScene::createScene());
  stage->step();
  ASSERT_NE(stage->top<QMLogoScene>(), nullptr);
  stage->advance(0.3);
  EXPECT_NE(stage->top<QMLogoScene>(), nullptr);
  // The hand-over falls between 0.3 s, where the logo is still on top, and 0.3 + 0.15 = 0.45 s.
  stage->advance(0.15);
  EXPECT_NE(stage->top<TuberMain>(), nullptr);
  EXPECT_FALSE(Stage::instance().isFading());
}

TEST_F(TuberHome, TheFirstRunGrantsThreeCarrotsOncePerDeviceSharedWithTheOtherTitle) {
  struct Case {
    int firstEnter;  // -1: never written
    int heart;       // -1: never written
    int expected;
  };
  // The first run sets the count to 3 rather than adding to it, so a stored 7 also becomes 3. Once
  // fisrtEnter is 1 nothing is granted: a missing count reads as 0 and a stored 5 stays 5.
  const Case cases[] = {{-1, -1, 3}, {-1, 7, 3}, {1, -1, 0}, {1, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fisrtEnter " << c.firstEnter << " heart " << c.heart);
    open();
    QMHelper* helper = QMHelper::getInstance();
    // A value of -1 skips the write, which keeps a missing key apart from a stored 0.
    if (c.firstEnter >= 0) helper->setCountOfThings("fisrtEnter", c.firstEnter);
    if (c.heart >= 0) helper->setCountOfThings("heart", c.heart);
    TuberMain* main = home();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(counter("fisrtEnter"), 1);
    EXPECT_EQ(counter("heart"), c.expected);
    EXPECT_EQ(main->getCarrotLabel()->getString(), std::to_string(c.expected));
    // A second start changes nothing.
    helper->setCountOfThings("heart", c.expected - 1 < 0 ? 0 : c.expected - 1);
    // The count was lowered first, 3 to 2 for example, so a second grant would show up as a 3; an
    // expected 0 stays at 0.
    const int before = counter("heart");
    home();
    EXPECT_EQ(counter("heart"), before);
  }
}

TEST_F(TuberHome, AndroidHidesTheCarrotAndLeaderboardAndNeverAsksForParameters) {
  struct Case {
    Platform platform;
    bool shown;
  };
  for (const Case& c : {Case{Platform::Android, false}, Case{Platform::IOS, true}}) {
    SCOPED_TRACE(c.shown ? "ios" : "android");
    open(c.platform);
    TuberMain* main = home();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getButton("carrot")->isVisible(), c.shown);
    EXPECT_EQ(main->getButton("leader")->isVisible(), c.shown);
    for (const char* name : {"play", "rate", "share"})
      EXPECT_TRUE(main->getButton(name)->isVisible());
    // The request goes out between 0.6 s and 0.8 s on iOS; on Android the list must still be empty
    // after that time.
    stage->advance(0.6);
    EXPECT_TRUE(stage->sent().empty());
    stage->advance(0.2);
    EXPECT_EQ(stage->sent(),
              c.shown ? std::vector<std::string>{R"({"calling_method_name":"getOnlineParams"})"}
                      : std::vector<std::string>{});
  }
}

TEST_F(TuberHome, TheButtonsTakeTurnsToPulseEveryThreeSeconds) {
  open(Platform::Android);
  TuberMain* main = home();
  ASSERT_NE(main, nullptr);
  // The leaderboard button is hidden on Android, yet it keeps its turn, so the fourth pulse is the
  // first to come back to play.
  const std::vector<std::string> order = {"play", "leader", "rate", "play"};
  double now = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    // Samples 0.1 s into each pulse, at 3.1, 6.1, 9.1 and 12.1 s, when the button whose turn it is
    // must be the only one of the three above scale 1.05.
    const double at = 3.0 * (i + 1) + 0.1;
    stage->advance(at - now);
    now = at;
    for (const char* name : {"play", "leader", "rate"}) {
      const bool pulsing = main->getButton(name)->getScale() > 1.05f;
      EXPECT_EQ(pulsing, order[i] == name) << name << " at " << at;
    }
  }
}

TEST_F(TuberHome, HomeButtonsSendTheirMessagesAndPlayOpensTheGameAtOnce) {
  struct Case {
    Platform platform;
    const char* lang;
    const char* share;
  };
  const Case cases[] = {
      {Platform::Android, "en",
       R"({"calling_method_name":"popShare","calling_method_params":{"word":"Let's play Wobbly Tuber. FREE DOWNLOAD: https://apps.apple.com/app/id1000000002"}})"},
      {Platform::IOS, "ja",
       R"({"calling_method_name":"popShare","calling_method_params":{"word":"Let's play Wobbly Tuber. FREE DOWNLOAD: https://apps.apple.com/app/id1000000002"}})"},
      {Platform::IOS, "zh-Hans",
       R"({"calling_method_name":"popShare","calling_method_params":{"word":"\u5FEB\u6765\u73A9\u5757\u830E\u4E71\u821E,\u770B\u770B\u4F60\u80FD\u73A9\u5230\u591A\u5C11\u5206? \u514D\u8D39\u4E0B\u8F7D: https://apps.apple.com/app/id1000000002"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    open(c.platform, c.lang);
    TuberMain* main = home();
    ASSERT_NE(main, nullptr);
    stage->advance(2.0);  // the pop-in is over
    stage->clearSent();
    for (const char* name : {"share", "rate"}) {
      stage->tapNode(main->getButton(name));
      stage->step();
    }
    ASSERT_EQ(stage->sent().size(), 2u);
    EXPECT_EQ(stage->sent()[0], c.share);
    EXPECT_EQ(stage->sent()[1], R"({"calling_method_name":"popRate"})");
    // The rate button on the home scene leaves this flag unset, while the popup's rate offer sets
    // it to claim a reward on return.
    EXPECT_FALSE(QMHelper::getInstance()->getIsPopToRate());
    stage->tapNode(main->getButton("play"));
    stage->step(2);
    EXPECT_NE(stage->top<TuberGame>(), nullptr);
  }
}
