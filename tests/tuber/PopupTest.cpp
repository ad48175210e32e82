// The "More Carrots" popup from the home scene: which offers show, the rate reward through the
// app's return to the foreground, the share reward through the app side's reply, and closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Shared/QMHelper.h"
#include "Tuber/TuberMain.h"
#include "TuberStage.h"
#include "engine/base/LoadCounters.h"
#include "engine/draw/Label.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

const char* kShareDone =
    R"({"calling_method_name":"shareDoneCallBack","calling_method_params":{}})";

class TuberCarrots : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open(const char* params = nullptr) {
    stage.reset();
    stage = std::make_unique<TuberStage>(Platform::IOS, "en");
    QMHelper::getInstance()->setIsPopToRate(false);
    stage->run(TuberMain::createScene());
    stage->step();
    main = stage->top<TuberMain>();
    ASSERT_NE(main, nullptr);
    stage->advance(2.0);  // pop-in over, parameters asked for
    if (params) {
      stage->reply(params);
      stage->step(2);
    }
    // The window's pictures and texts were loaded with the home scene: opening loads nothing
    // and makes no glyph.
    const LoadCounts loads = LoadCounters::counts();
    const size_t glyphs = FontCache::instance().getGlyphsMade();
    stage->tapNode(main->getButton("carrot"));
    stage->step();
    stage->advance(0.4);  // the window drops in
    ASSERT_NE(main->getPopup(), nullptr);
    EXPECT_EQ(LoadCounters::counts().total() - loads.total(), 0u) << "loads opening the popup";
    EXPECT_EQ(FontCache::instance().getGlyphsMade() - glyphs, 0u) << "glyphs made opening it";
    stage->clearSent();
  }
  int counter(const char* name) const { return QMHelper::getInstance()->getCountOfThings(name); }
  // The app went to the rating page and comes back after the seconds.
  void comeBackAfter(double seconds) {
    app.enterBackground();
    stage->addClock(seconds);
    app.enterForeground();
    stage->step();
  }
  std::unique_ptr<TuberStage> stage;
  TuberMain* main = nullptr;
  AppDelegate app;
};

}  // namespace

TEST_F(TuberCarrots, TheHomePopupHidesTheOffersOnlyOnAParameterOtherThanYes) {
  struct Case {
    const char* reply;
    bool offers;
  };
  const Case cases[] = {
      {nullptr, true},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"showShopOptions":"yes"}})",
       true},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"showShopOptions":"no"}})",
       false},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"other":"1"}})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "no reply");
    open(c.reply);
    EXPECT_EQ(main->getRateOffer()->isVisible(), c.offers);
    EXPECT_EQ(main->getShareOffer()->isVisible(), c.offers);
  }
}

TEST_F(TuberCarrots, RatingPaysTwoCarrotsWhenThePlayerWasAwayLongEnough) {
  struct Case {
    double away;
    int gained;
  };
  const Case cases[] = {{5, 0}, {16, 0}, {17, 2}, {20, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "away " << c.away);
    open();
    const int before = counter("heart");
    stage->tapNode(main->getRateOffer());
    stage->step();
    EXPECT_EQ(stage->sent(), (std::vector<std::string>{R"({"calling_method_name":"popRate"})"}));
    EXPECT_TRUE(QMHelper::getInstance()->getIsPopToRate());
    comeBackAfter(c.away);
    EXPECT_FALSE(QMHelper::getInstance()->getIsPopToRate());
    EXPECT_EQ(counter("heart"), before + c.gained);
    EXPECT_EQ(counter("rated"), c.gained ? 1 : 0);
    EXPECT_EQ(main->getCarrotLabel()->getString(), std::to_string(before + c.gained));
    EXPECT_EQ(main->getRateOffer()->isEnabled(), c.gained == 0);
    EXPECT_EQ(main->getRateOffer()->getChildByTag(9) != nullptr, c.gained != 0);
    // The listener stays while the popup is open: another return with the flag set pays again.
    QMHelper::getInstance()->setIsPopToRate(true);
    comeBackAfter(30);
    EXPECT_EQ(counter("heart"), before + c.gained + 2);
  }
}

TEST_F(TuberCarrots, SharingPaysTwoCarrotsPerReportAndALateReplyPaysNothing) {
  const int before = counter("heart");
  stage->tapNode(main->getShareOffer());
  stage->step();
  ASSERT_EQ(stage->sent().size(), 1u);
  EXPECT_EQ(
      stage->sent()[0],
      R"({"calling_method_name":"popShare","calling_method_params":{"successCallBack":"shareDoneCallBack","word":"Let's play Wobbly Tuber. FREE DOWNLOAD: https://apps.apple.com/app/id1000000002"}})");
  // Reported twice before the popup closes: paid each time, the offer ticked.
  stage->reply(kShareDone);
  stage->step(2);
  stage->reply(kShareDone);
  stage->step(2);
  EXPECT_EQ(counter("heart"), before + 4);
  EXPECT_EQ(counter("shared"), 1);
  EXPECT_FALSE(main->getShareOffer()->isEnabled());
  EXPECT_EQ(main->getCarrotLabel()->getString(), std::to_string(before + 4));

  // Closed: the registration and any pending rate reward go with it.
  stage->tapNode(main->getRateOffer());
  stage->step();
  Button* close = nullptr;
  std::vector<Button*> buttons;
  collect(main->getPopup(), buttons);
  for (Button* b : buttons)
    if (b != main->getRateOffer() && b != main->getShareOffer()) close = b;
  ASSERT_NE(close, nullptr);
  stage->tapNode(close);
  stage->step();
  EXPECT_EQ(main->getPopup(), nullptr);
  comeBackAfter(30);
  EXPECT_EQ(counter("rated"), 0);
  // A fresh install's shared flag, then a reply after the close: nothing is paid.
  QMHelper::getInstance()->setCountOfThings("shared", 0);
  stage->reply(kShareDone);
  stage->step(2);
  EXPECT_EQ(counter("heart"), before + 4);
  EXPECT_EQ(counter("shared"), 0);
}

TEST_F(TuberCarrots, TheRewardCarrotsLeaveTheSceneOnceFaded) {
  stage->tapNode(main->getShareOffer());
  stage->step();
  const size_t children = main->getChildrenCount();
  for (int i = 0; i < 5; ++i) {
    stage->reply(kShareDone);
    stage->step(2);
  }
  EXPECT_EQ(main->getChildrenCount(), children + 10);  // two carrots a report, growing
  stage->advance(0.8);                                 // scale 0.4 s, fade 0.3 s
  EXPECT_EQ(main->getChildrenCount(), children);
}

TEST_F(TuberCarrots, AReturnAfterTheHomeSceneWasReplacedPaysNothingAndTouchesNothingGone) {
  const int before = counter("heart");
  stage->tapNode(main->getRateOffer());
  stage->tapNode(main->getShareOffer());
  stage->step();
  // The popup's owner goes away with a rate listener and a share registration pending.
  Stage::instance().replaceScene(TuberMain::createScene());
  stage->step(3);
  ASSERT_NE(stage->top<TuberMain>(), nullptr);
  ASSERT_NE(stage->top<TuberMain>(), main);
  main = nullptr;
  comeBackAfter(30);
  stage->reply(kShareDone);
  stage->step(3);
  EXPECT_EQ(counter("heart"), before);
  EXPECT_EQ(counter("rated"), 0);
  EXPECT_EQ(counter("shared"), 0);
}
