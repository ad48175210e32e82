// The result panel: the best score against "bKey", the messages it sends, its badge and
// buttons; and the share text by platform and language.
#include <gtest/gtest.h>

#include <algorithm>

#include "Hover/HoverShare.h"
#include "HoverStage.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/StoreIds.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Layer.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Checks what a finished game shows the player and sends to the platform. The fixture makes a
// stage, a scene and an owner layer, then builds a result panel on that layer whose four handlers
// write their names into one shared list. The tests step frames and read the panel's children by
// tag, the stored best score and the stage's sent messages. The share text is tested apart, on a
// stage of its own for each case. Frames run at 60 to the second.
struct Panel : ::testing::Test {
  std::unique_ptr<HoverStage> stage;
  Layer* owner = nullptr;
  std::vector<std::string> tapped;
  // Has to run before build, which hands owner to the panel. Calling it again inside a test gives
  // the next case a new stage, with its own list of sent messages.
  void start(Platform platform = Platform::Android) {
    stage.reset();  // the old stage tears down before the new one sets up
    stage = std::make_unique<HoverStage>(platform);
    ASSERT_TRUE(stage->ok());
    Scene* scene = Scene::create();
    owner = Layer::create();
    scene->addChild(owner);
    stage->run(scene);
    stage->step();
  }
  // The handlers go in as replay, share, rank, rate, which the tests find on the buttons tagged 6,
  // 7, 8 and 9.
  ResultPanel build(int score) {
    ResultPanel panel(owner, score);
    // Each handler keeps the name's pointer, which stays valid because the names are string
    // literals, and writes into the fixture's own list.
    auto note = [this](const char* name) {
      return [this, name](Ref*, ButtonEvent) { tapped.push_back(name); };
    };
    panel.build(note("replay"), note("share"), note("rank"), note("rate"));
    return panel;
  }
  // A child's position is in the panel's coordinates, while a tap needs the world's, so the panel
  // converts it.
  Vec2 worldOf(int tag, ResultPanel& panel) const {
    Node* n = panel.getPanel()->getChildByTag(tag);
    return panel.getPanel()->convertToWorldSpace(n->getPosition());
  }
};

}  // namespace

TEST_F(Panel, BestScoreAgainstTheStoredOne) {
  struct Case {
    int stored;  // -1: none stored
    int score;
    int bestAfter;
    const char* report;
  } cases[] = {
      {-1, 0, 0, R"({"calling_method_name":"reportScore","calling_method_params":{}})"},
      {-1, 3, 3, R"({"calling_method_name":"reportScore","calling_method_params":{"best":"3"}})"},
      {5, 7, 7, R"({"calling_method_name":"reportScore","calling_method_params":{"best":"7"}})"},
      {7, 7, 7, R"({"calling_method_name":"reportScore","calling_method_params":{}})"},
      {9, 7, 9, R"({"calling_method_name":"reportScore","calling_method_params":{}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " score " << c.score);
    start();
    // Stored before build, because the best label and the report are checked straight after it,
    // with no frame in between.
    if (c.stored >= 0) Settings::instance().setInt("bKey", c.stored);
    ResultPanel panel = build(c.score);
    ASSERT_NE(panel.getPanel(), nullptr);
    // A score of 0 with nothing stored must not create the key, so the read falls back to -1.
    EXPECT_EQ(Settings::instance().getInt("bKey", -1),
              c.stored < 0 && c.bestAfter == 0 ? -1 : c.bestAfter);
    EXPECT_EQ(stage->sentNames(), (std::vector<std::string>{"showBanner", "reportScore"}));
    EXPECT_EQ(stage->sent()[1], c.report);
    EXPECT_EQ(panel.getScoreLabel()->getString(), std::to_string(c.score));
    EXPECT_EQ(panel.getBestLabel()->getString(), std::to_string(c.bestAfter));
    EXPECT_EQ(panel.getScoreLabel()->getFontFile(), "ws.ttf");
    EXPECT_EQ(panel.getScoreLabel()->getTextColor(), Color4B(140, 191, 94, 255));
    EXPECT_EQ(panel.getPanel()->getChildByTag(4), nullptr);

    Node* badge = panel.getPanel()->getChildByTag(1189);
    // A missing best counts as 0 and a tie is no record: 0 after nothing and 7 after 7 show no
    // badge, 3 after nothing and 7 after 5 do.
    const bool newBest = std::max(c.stored, 0) < c.score;
    EXPECT_EQ(badge->isVisible(), newBest);
    stage->step(54);  // 0.9 s: no ads yet, the badge still transparent
    EXPECT_EQ(stage->sent().size(), 2u);
    if (newBest) {
      EXPECT_EQ(badge->getOpacity(), 0);
    }
    // 54 + 12 = 66 frames, so the ad request has to fall between 0.9 s and 1.1 s after the build.
    stage->step(12);  // 1.1 s
    ASSERT_EQ(stage->sent().size(), 3u);
    EXPECT_EQ(stage->sent()[2], R"({"calling_method_name":"showFullScreenAds"})");
    stage->step(60 * 2);
    if (newBest) {
      EXPECT_EQ(badge->getOpacity(), 255);
      EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    }
    // Everything has popped in.
    for (Node* child : panel.getPanel()->getChildren()) EXPECT_FLOAT_EQ(child->getScale(), 1.0f);
  }
}

TEST_F(Panel, ButtonsFadeInOneAfterTheOtherAndTheLeaderboardHidesOnAndroid) {
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    start(platform);
    ResultPanel panel = build(1);
    Node* p = panel.getPanel();
    // Hiding does not stop the fade: the opacity checks below include tag 8 on both platforms.
    EXPECT_EQ(p->getChildByTag(8)->isVisible(), platform != Platform::Android);
    for (int tag : {7, 8, 9}) EXPECT_EQ(p->getChildByTag(tag)->getLocalZOrder(), 1);
    // Fade-in order: share 0.5 s, leaderboard 0.7 s, rate 0.9 s, replay 1.5 s (each 0.2 s).
    struct Check {
      // Counted from the build, close to where each fade ends: share at 0.7 s is frame 42, so 40
      // is too early and 45 is past it; replay ends at frame 102, between 90 and 110.
      int frames;
      std::vector<int> shown;
    } checks[] = {{40, {}},        {45, {7}},       {57, {7, 8}},
                  {69, {7, 8, 9}}, {90, {7, 8, 9}}, {110, {7, 8, 9, 6}}};
    int at = 0;
    for (const Check& c : checks) {
      // The table holds totals, so the step is the difference: 40, then 5, then 12.
      stage->step(c.frames - at);
      at = c.frames;
      for (int tag : {6, 7, 8, 9}) {
        const bool shown = std::find(c.shown.begin(), c.shown.end(), tag) != c.shown.end();
        // Full opacity is the test, so a button still halfway through its fade counts as not
        // shown.
        EXPECT_EQ(p->getChildByTag(tag)->getOpacity() == 255, shown)
            << "button " << tag << " at frame " << c.frames;
      }
    }
    stage->step(100);  // every child has popped in
    // Each button fires its own handler; a tap beside them fires none.
    tapped.clear();
    // Tag 8 is left out because it is hidden on Android, which lets one expected list serve both
    // platforms.
    for (int tag : {6, 7, 9}) {
      stage->tap(worldOf(tag, panel));
      stage->step(2);
    }
    stage->tap(Vec2(300, 540));
    stage->step(2);
    EXPECT_EQ(tapped, (std::vector<std::string>{"replay", "share", "rate"}));
    EXPECT_TRUE(stage->loggedLine("touch menu"));
  }
}

TEST(Share, TextByPlatformAndLanguage) {
  struct Case {
    Platform platform;
    const char* language;
    const char* linkKey;
    const char* title;
    const char* wording;  // a fragment of the localized format
  } cases[] = {
      {Platform::Android, "en", "android", "Hover Flyers HD", "pts in #"},
      {Platform::IOS, "en", "other", "Hover Flyers HD", "pts in #"},
      {Platform::Android, "zh-Hans", "android", "悬停飞刃", "分"},
      {Platform::IOS, "ja", "other", "Hover Flyers HD", "ポイント"},
      {Platform::Android, "fr", "android", "Hover Flyers HD", "Download NOW:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    HoverStage stage(c.platform, c.language);
    QMHelper::getInstance()->loadStrings("Strings.plist");
    // The expected link comes from the same table the game uses, with "other" standing for the iOS
    // one.
    const std::string link = StoreIds::storeLink(
        "hover", std::string(c.linkKey) == "android" ? Platform::Android : Platform::IOS);
    // An empty link would make the check on the text's ending pass for whatever text came back.
    ASSERT_FALSE(link.empty());
    const std::string text = HoverShare::text(42);
    EXPECT_NE(text.find("42"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("#") + c.title + "#"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - link.size()), link) << text;
    EXPECT_NE(text.find(c.wording), std::string::npos) << text;
  }
}
