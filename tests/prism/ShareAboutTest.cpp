// The share text and the about screen: its icon row, its links and its one-way close button.
#include <algorithm>

#include "Prism/QMAboutUs.h"
#include "PrismFixture.h"
#include "engine/stage/Stage.h"

using namespace engine;

// Scores exactly 12 points by real catches, then compares the whole share message, so the number,
// the store link and the JSON escapes are all checked at once.
TEST(PrismShare, TextPerLanguageAndPlatform) {
  struct Case {
    Platform platform;
    const char* language;
    const char* text;
  } cases[] = {
      {Platform::Android, "en",
       "Oh my GOD!I get 12 pts in #PR1SM# Download "
       "NOW:https://play.google.com/store/apps/details?id=com.arcade.prism"},
      {Platform::IOS, "ja",
       "Oh my GOD!I get 12 pts in #PR1SM# Download NOW:https://apps.apple.com/app/id1000000001"},
      {Platform::IOS, "zh-Hans",
       // The bridge's JSON escapes every character outside ASCII.
       R"(\u5929\u54EA\uFF01\u6211\u5F97\u4E8612\u5206\uFF0C\u5C31\u5728#\u68F1\u955C#)"
       R"(\uFF01\u7ACB\u5373\u4E0B\u8F7D\uFF1Ahttps://apps.apple.com/app/id1000000001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Declared inside the loop, so the stage of one case is torn down before the next platform and
    // language are set up.
    support::GameStage stage(prismSetup(c.platform, c.language));
    ASSERT_TRUE(stage.ok());
    QMHelper::getInstance()->loadStrings("Strings.plist");
    // With the guide marked as seen, the tap below starts the run at once instead of showing the
    // guide.
    QMHelper::getInstance()->setHasShownTut(true);
    stage.run(PrismGame::createScene());
    auto* game = stage.top<PrismGame>();
    ASSERT_NE(game, nullptr);
    stage.tap(Vec2(160, 300));
    stage.step(40);
    // A pass catches one dot: the field is emptied, an edible dot is put 2 points above the line
    // in lane 1, and one frame lets it fall onto the line. Twelve passes make 12 points. Emptying
    // first keeps a spawned dot from adding a point or ending the run.
    for (int i = 0; i < 12; ++i) {
      for (auto& e : game->getEnemies()) e->removeFromParent();
      // Dots live both in the scene tree and in this list, so they have to leave both.
      game->getEnemies().clear();
      EnemyDot* dot = EnemyDot::createEnemy(EnemyDot::kEdible, 0);
      game->getClipper()->addChild(dot);
      dot->setPosition(game->getLaneX(1), game->getLineY() + 2);
      game->getEnemies().emplace_back(dot);
      stage.step();
    }
    ASSERT_EQ(game->getScore(), 12);
    stage.clearSent();
    game->shareButtonTapped(nullptr, ButtonEvent::UpInside);
    // No step comes before this check: the message must be sent within the handler call itself.
    ASSERT_EQ(stage.sent().size(), 1u);
    EXPECT_EQ(
        stage.sent()[0],
        std::string(R"({"calling_method_name":"popShare","calling_method_params":{"word":")") +
            c.text + "\"}}");
  }
}

// Both rows are centred on x = 155 with 60 points between icons, so one icon fewer moves the start
// by 30, from 65 to 95.
TEST(PrismAbout, IconRowPerPlatform) {
  struct Case {
    Platform platform;
    std::vector<float> xs;
    const char* firstLink;
  } cases[] = {
      {Platform::Android,
       {95, 155, 215},
       "https://play.google.com/store/apps/details?id=com.arcade.hoverflyers"},
      {Platform::IOS, {65, 125, 185, 245}, "https://apps.apple.com/app/id1000000000"},
  };
  for (const Case& c : cases) {
    support::GameStage stage(prismSetup(c.platform));
    ASSERT_TRUE(stage.ok());
    stage.run(QMAboutUs::createScene());
    auto* about = stage.top<QMAboutUs>();
    ASSERT_NE(about, nullptr);
    const auto& icons = about->getIconButtons();
    ASSERT_EQ(icons.size(), c.xs.size());
    const float y = Stage::instance().getVisibleSize().height / 2 - 80;
    for (size_t i = 0; i < icons.size(); ++i) {
      EXPECT_FLOAT_EQ(icons[i]->getPositionX(), c.xs[i]);
      EXPECT_FLOAT_EQ(icons[i]->getPositionY(), y);
      // The tag is the icon's place in the row, and linkButtonTapped tells the apps apart by it.
      EXPECT_EQ(icons[i]->getTag(), static_cast<int>(i));
    }
    // A real tap on the first icon and on the follow button.
    stage.step();
    stage.tap(Vec2(c.xs[0], y));
    stage.step();
    ASSERT_EQ(stage.sent().size(), 1u);
    EXPECT_EQ(
        stage.sent()[0],
        std::string(R"({"calling_method_name":"openLink","calling_method_params":{"link":")") +
            c.firstLink + "\"}}");
    ASSERT_NE(about->getFollowButton(), nullptr);
    // The follow button's position is relative to its parent, so it is converted to a world point
    // before the tap.
    const Vec2 follow = about->getFollowButton()->getParent()->convertToWorldSpace(
        about->getFollowButton()->getPosition());
    stage.tap(follow);
    stage.step();
    // The list was not cleared after the icon's tap, so the follow message is the second entry.
    ASSERT_EQ(stage.sent().size(), 2u);
    EXPECT_EQ(stage.sent()[1], R"({"calling_method_name":"openFacebook"})");
  }
}

// A tag with no app behind it (the scene's own buttons are tagged 0..n-1) is refused, logged.
TEST(PrismAbout, UnknownSenderSendsNothing) {
  support::GameStage stage(prismSetup());
  ASSERT_TRUE(stage.ok());
  stage.run(QMAboutUs::createScene());
  auto* about = stage.top<QMAboutUs>();
  ASSERT_NE(about, nullptr);
  // The default platform is Android, whose row has tags 0 to 2. So -1 lies just below the range, 3
  // just past its end and 40 far outside.
  for (int tag : {-1, 3, 40}) {
    // Node::create gives an autoreleased object; the RefPtr holds it for as long as the handler
    // needs its sender.
    RefPtr<Node> stray(Node::create());
    stray->setTag(tag);
    about->linkButtonTapped(stray.get(), ButtonEvent::UpInside);
  }
  EXPECT_TRUE(stage.sent().empty());
  EXPECT_TRUE(stage.loggedLine("no app for the button tagged 40"));
}

// The close button leads to a new Prism scene, once, however often it is tapped in the fade.
TEST(PrismAbout, CloseLeadsToPrismOnce) {
  support::GameStage stage(prismSetup());
  ASSERT_TRUE(stage.ok());
  stage.run(QMAboutUs::createScene());
  auto* about = stage.top<QMAboutUs>();
  ASSERT_NE(about, nullptr);
  const Vec2 close = about->getCloseButton()->getPosition();
  stage.step();
  stage.tap(close);
  stage.step();
  // The leaving flag is set while the fade still runs, which is the stretch in which a second tap
  // could reach the button.
  EXPECT_TRUE(about->isLeaving());
  EXPECT_TRUE(Stage::instance().isFading());
  // The first tap has already built its scene and played the sound. With those calls cleared, a
  // "line.mp3" recorded from here on means another scene was built.
  stage.audio().clearCalls();
  stage.tap(close);
  stage.step();
  // Steps through the rest of the fade, up to 60 frames, until a PrismGame is the running scene's
  // first child.
  auto* game = stage.waitFor<PrismGame>(60);
  ASSERT_NE(game, nullptr);
  // The second tap built no second Prism scene (each build plays "line.mp3").
  size_t lines = 0;
  for (const std::string& f : stage.audio().effectFiles()) lines += f == "line.mp3";
  EXPECT_EQ(lines, 0u);
  EXPECT_FALSE(game->isStarted());
}

// The Prism title's about button opens the about screen.
TEST(PrismAbout, OpenedFromTheTitle) {
  support::GameStage stage(prismSetup());
  ASSERT_TRUE(stage.ok());
  // The guide is left unseen on purpose for this check: a tap on the about button has to open the
  // about screen even when a first tap elsewhere would bring up the guide.
  QMHelper::getInstance()->setHasShownTut(false);
  stage.run(PrismGame::createScene());
  stage.step();
  stage.tap(Vec2(160, 60));
  stage.step();
  EXPECT_NE(stage.waitFor<QMAboutUs>(60), nullptr);
}
