// The end of a run on Android: the result panel, its texts and messages, and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tuber/TuberMain.h"
#include "TuberFixture.h"
#include "engine/draw/Label.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Plays runs to a wrong answer and checks the result panel that follows: its labels, the stored
// best, the messages sent and the timing of its buttons. The runs are on Android, where the panel
// is there as soon as the answer is given; the share text is also read on iOS, without a run. The
// helper turns a null label into a marker text, so a missing label fails the comparison instead of
// crashing the test.
std::string labelText(Label* label) { return label ? label->getString() : "<none>"; }

}  // namespace

TEST_F(TuberPlay, AWrongAnswerOnAndroidShowsThePanelWithTheBestAndReportsIt) {
  struct Case {
    int stored;  // -1: nothing stored
    int rights;
    const char* report;
    int bestAfter;
    bool badge;
  };
  // A best is new only when it beats the stored one: 3 rights against 2 stores and reports 3 and
  // shows the badge. A tie at 3, a lower score, or 0 rights with nothing stored sends empty
  // parameters and shows no badge.
  const Case cases[] = {
      {-1, 0, R"({"calling_method_name":"reportScore","calling_method_params":{}})", 0, false},
      {2, 3, R"({"calling_method_name":"reportScore","calling_method_params":{"best":"3"}})", 3,
       true},
      {3, 3, R"({"calling_method_name":"reportScore","calling_method_params":{}})", 3, false},
      {9, 1, R"({"calling_method_name":"reportScore","calling_method_params":{}})", 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " rights " << c.rights);
    open(Platform::Android);
    // Written after open and before the run, so the score at the end is compared with this value.
    if (c.stored >= 0) Settings::instance().setInt("bKey", c.stored);
    startRun();
    for (int i = 0; i < c.rights; ++i) {
      waitForAnswers();
      answer(true);
    }
    waitForAnswers();
    // Cleared just before the last answer, so the first message in the list is the score report.
    stage->clearSent();
    answer(false);
    // At once: no continue offer on Android, no carrot spent.
    Node* panel = game->getResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(game->getResultScoreLabel()), "SCORE : " + std::to_string(c.rights));
    EXPECT_EQ(labelText(game->getResultBestLabel()), "BEST : " + std::to_string(c.bestAfter));
    Label* score = game->getResultScoreLabel();
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->isShadowEnabled());
    EXPECT_EQ(score->getShadowColor(), Color4B(204, 172, 38, 255));
    EXPECT_EQ(panel->getChildByTag(4), nullptr);
    EXPECT_EQ(Settings::instance().getInt("bKey", 0), c.bestAfter);
    ASSERT_FALSE(stage->sent().empty());
    EXPECT_EQ(stage->sent().front(), c.report);
    EXPECT_EQ(panel->getChildByTag(1189)->isVisible(), c.badge);
    // No banner; the ads a second later.
    stage->advance(1.05);
    // The whole list is compared, so an extra message, a banner request for instance, or a changed
    // order fails.
    EXPECT_EQ(stage->sentNames(), (std::vector<std::string>{"reportScore", "showFullScreenAds"}));
    EXPECT_FALSE(panel->getChildByTag(8)->isVisible());
    EXPECT_EQ(QMHelper::getInstance()->getCountOfThings("heart"), 0);
  }
}

TEST_F(TuberPlay, ThePanelButtonsSendTheirMessagesAndHomeLeadsBackWithAds) {
  open(Platform::Android);
  startRun();
  // This one right answer is the 1 pts in the share text below.
  answer(true);
  waitForAnswers();
  answer(false);
  Node* panel = game->getResultPanel();
  ASSERT_NE(panel, nullptr);
  // The home button comes in between rate (0.9 s) and replay (1.5 s).
  stage->advance(1.1);
  EXPECT_EQ(panel->getChildByTag(19)->getDisplayedOpacity(), 0);
  stage->advance(0.35);
  EXPECT_EQ(panel->getChildByTag(19)->getDisplayedOpacity(), 255);
  // Brings the total to 1.1 + 0.35 + 0.4 = 1.85 s, past the replay button at 1.5 s and the ads at
  // about 1 s, so the clear that follows removes the ad message too.
  stage->advance(0.4);
  stage->clearSent();

  // Tag 7 shares and tag 9 rates, and the messages are checked in that order.
  for (int tag : {7, 9}) {
    stage->tapNode(panel->getChildByTag(tag));
    stage->step();
  }
  ASSERT_EQ(stage->sent().size(), 2u);
  EXPECT_EQ(
      stage->sent()[0],
      R"({"calling_method_name":"popShare","calling_method_params":{"word":"Oh my GOD!I get 1 pts in #Wobbly Tuber# Download NOW:https://play.google.com/store/apps/details?id=com.arcade.wobblytuber"}})");
  EXPECT_EQ(stage->sent()[1], R"({"calling_method_name":"popRate"})");

  stage->clearSent();
  stage->tapNode(panel->getChildByTag(19));
  stage->step();
  EXPECT_EQ(stage->sentNames(), (std::vector<std::string>{"showFullScreenAds"}));
  // Home is waited for rather than expected at once, since the scene change may take some steps.
  EXPECT_NE(stage->waitFor<TuberMain>(60), nullptr);
}

TEST_F(TuberPlay, TheShareTextFollowsTheLanguageAndPlatform) {
  struct Case {
    Platform platform;
    const char* lang;
    const char* title;
    const char* link;
  };
  const Case cases[] = {
      {Platform::Android, "en", "#Wobbly Tuber#", "details?id=com.arcade.wobblytuber"},
      {Platform::Android, "ja", "#Wobbly Tuber#", "details?id=com.arcade.wobblytuber"},
      {Platform::IOS, "zh-Hans", "#块茎乱舞#", "apps.apple.com/app/id1000000002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    open(c.platform, c.lang);
    // No run has been played, so the score in the text is 0.
    const std::string text = game->shareText();
    EXPECT_NE(text.find(c.title), std::string::npos) << text;
    EXPECT_NE(text.find(c.link), std::string::npos) << text;
    // Japanese falls back to the English sentence, so only zh-Hans must lack it.
    const bool chinese = std::string(c.lang) == "zh-Hans";
    EXPECT_EQ(text.find("Oh my GOD!I get 0 pts") != std::string::npos, !chinese) << text;
  }
}
