// Off Android: the continue offer after a run, its countdown, and the carrot popup it leads to
// when the carrots have run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Shared/QMAlertView.h"
#include "Tuber/TuberPopShop.h"
#include "TuberFixture.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontCache.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Drives a run on iOS into a wrong answer and follows what comes next: the carrot offer, then the
// paid countdown, the result panel after a refusal, or the carrot popup when the count is 0. The
// helpers collect nodes from the tree under game, so they see what is there at the moment of the
// call. The carrot count lives in the shared QMHelper, and SetUp puts 3 there, so a test that
// needs another count sets it afterwards. Time moves when a test steps or advances the stage, so
// many checks depend on the sum of those waits.
class TuberContinue : public TuberPlay {
 protected:
  void SetUp() override {
    open(Platform::IOS);
    QMHelper::getInstance()->setCountOfThings("heart", 3);
  }
  // The offer on screen (the newest box still waiting for a press).
  QMAlertView* offer() const {
    std::vector<QMAlertView*> boxes;
    collect(game, boxes);
    // Going backwards picks the last match collected. State 0 and a confirm button are both
    // required, so an answered box still in the tree does not count; null means no offer is
    // waiting, which the popup test checks on purpose.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
      if ((*it)->getState() == 0 && (*it)->getConfirmButton()) return *it;
    return nullptr;
  }
  void press(bool confirm) {
    stage->advance(0.4);  // the box drops in
    QMAlertView* box = offer();
    // A fatal assertion needs a function returning void, and it leaves press alone, not the
    // calling test.
    ASSERT_NE(box, nullptr);
    stage->tapNode(confirm ? box->getConfirmButton() : box->getCancelButton());
    stage->step();
    // This wait counts towards delays measured from the tap: the decline test sees no panel yet at
    // this point and finds it 0.5 s later, at about 0.75 s.
    stage->advance(0.25);
  }
  bool labelShown(const std::string& text) const {
    std::vector<Label*> labels;
    collect(game, labels);
    // Matching text is not enough: a label scaled to half size or less, or fully faded, does not
    // count as shown.
    for (Label* l : labels)
      if (l->getString() == text && l->getScale() > 0.5f && l->getDisplayedOpacity() > 0)
        return true;
    return false;
  }
  int heart() const { return QMHelper::getInstance()->getCountOfThings("heart"); }
};

}  // namespace

TEST_F(TuberContinue, EachContinueCostsACarrotAndCountsDownBeforePlayGoesOn) {
  startRun();
  // Here left is the count after the payment, so three carrots pay for three continues and the
  // fourth wrong answer finds none.
  for (int left = 2; left >= 0; --left) {
    SCOPED_TRACE(::testing::Message() << "carrots left " << left);
    waitForAnswers();
    // Fetched before the answer, so that the same button can be checked for its cross after the
    // continue.
    Button* wrong = wrongButton();
    answer(false);
    ASSERT_EQ(game->getState(), TuberGame::kOver);
    EXPECT_EQ(game->getResultPanel(), nullptr);
    QMAlertView* box = nullptr;
    stage->advance(0.4);
    box = offer();
    ASSERT_NE(box, nullptr);
    if (left == 2) stage->shot("tuber-continue.png");
    // The message shows the count before payment: with left = 2 it reads Remaining 3, and the
    // confirm below brings the count down to 2.
    EXPECT_EQ(box->getMessage(), "Save me? (Cost 1 carrot)\nRemaining " + std::to_string(left + 1));
    stage->tapNode(box->getConfirmButton());
    stage->step();
    stage->advance(0.25);

    EXPECT_EQ(heart(), left);
    EXPECT_EQ(wrong->getChildByTag(TuberGame::kMarkTag), nullptr) << "the cross stays";
    EXPECT_TRUE(game->isPaused());
    // 3, 2, 1, GO; the timer stays full meanwhile.
    const struct {
      double at;
      const char* text;
    } beats[] = {{0.9, "3"}, {1.35, "2"}, {2.45, "1"}, {3.55, "GO"}};
    // Beat times count from the end of the 0.25 s wait above, so the passes advance by the
    // differences 0.9, 0.45, 1.1 and 1.1 s, and a last 0.5 s reaches 4.05 s.
    double now = 0;
    for (const auto& beat : beats) {
      stage->advance(beat.at - now);
      now = beat.at;
      EXPECT_TRUE(labelShown(beat.text)) << beat.text;
      if (left == 2 && beat.text[0] == '2') stage->shot("tuber-countdown.png");
      EXPECT_TRUE(game->isPaused());
      EXPECT_FLOAT_EQ(game->getTimer()->getPercentage(), 100.0f);
    }
    stage->advance(4.05 - now);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->getState(), TuberGame::kShowing);
    waitForAnswers();
    ASSERT_EQ(game->getState(), TuberGame::kAnswering);
  }
  // No carrot left: the fourth confirm opens the popup instead, its texts' glyphs made with the
  // scene.
  answer(false);
  // This is a running total, so the difference after the press holds just the glyphs made on the
  // way to the popup.
  const size_t glyphs = FontCache::instance().getGlyphsMade();
  press(true);
  EXPECT_EQ(heart(), 0);
  std::vector<TuberPopShop*> shops;
  collect(game, shops);
  ASSERT_EQ(shops.size(), 1u);
  EXPECT_EQ(FontCache::instance().getGlyphsMade() - glyphs, 0u) << "glyphs made by the popup";
  EXPECT_EQ(game->getState(), TuberGame::kOver);
  // Without a payment no countdown starts, so the game stays over and unpaused, unlike after a
  // paid continue.
  EXPECT_FALSE(game->isPaused());
  // The clock sound does not come back on a continued run.
  int clocks = 0;
  // One play is expected over the first run and its three continues; each comparison adds 0 or 1.
  for (const AudioCall& c : stage->audio().callsOf(AudioCall::Op::PlayEffect))
    clocks += c.file == "clock.mp3";
  EXPECT_EQ(clocks, 1);
}

// The continue offer's message and the countdown after it are outlined labels made in play:
// their glyphs and outlines were made with the scene, so drawing them uploads nothing.
class TuberDrawnPlay : public TuberPlay {
 protected:
  // Sets the flag before the test calls open for each language.
  void SetUp() override { drawing = true; }
};

TEST_F(TuberDrawnPlay, TheOfferAndTheCountdownDrawWithNoUpload) {
  for (const char* lang : {"en", "zh-Hans"}) {
    SCOPED_TRACE(lang);
    open(Platform::IOS, lang);
    QMHelper::getInstance()->setCountOfThings("heart", 3);
    Renderer* r = Renderer::instance();
    ASSERT_NE(r, nullptr);
    std::vector<std::string> uploads;
    // Set after open, so the list begins with the run and leaves out what was uploaded before it.
    // An upload with an empty key is listed as (new) followed by its size, such as (new) 64x32.
    r->setUploadTrace([&](const std::string& key, int w, int h, size_t) {
      uploads.push_back((key.empty() ? std::string("(new)") : key) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    });
    startRun();
    waitForAnswers();
    answer(false);
    stage->advance(0.4);
    std::vector<QMAlertView*> boxes;
    collect(game, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(boxes[0]->getConfirmButton(), nullptr);
    stage->tapNode(boxes[0]->getConfirmButton());
    stage->step();
    // In the countdown test play has gone on by 0.25 + 4.05 = 4.3 s after the confirm, so 4.6 s
    // covers the whole countdown.
    stage->advance(4.6);
    EXPECT_EQ(QMHelper::getInstance()->getCountOfThings("heart"), 2) << "the offer was taken";
    EXPECT_FALSE(game->isPaused()) << "the countdown ran";
    // The callback holds a reference to uploads, so it is removed before that vector ends with
    // this pass.
    r->setUploadTrace(nullptr);
    std::string all;
    for (const std::string& u : uploads) all += u + "; ";
    EXPECT_TRUE(uploads.empty()) << all;
  }
}

TEST_F(TuberContinue, DecliningShowsThePanelHalfASecondLater) {
  startRun();
  answer(false);
  press(false);
  EXPECT_EQ(game->getResultPanel(), nullptr);
  stage->advance(0.5);
  EXPECT_NE(game->getResultPanel(), nullptr);
  // Refusing costs nothing, so the 3 carrots from SetUp are still there.
  EXPECT_EQ(heart(), 3);
  // The leaderboard button stays off Android.
  EXPECT_TRUE(game->getResultPanel()->getChildByTag(8)->isVisible());
}

TEST_F(TuberContinue, ThePopupShowsTheFreeOffersOnlyWhenTheParametersSayYes) {
  struct Case {
    const char* reply;  // null: no reply at all
    bool offers;
  };
  // Only an explicit yes shows the offers here; silence, another value, another key or no
  // parameters hide them. The popup on the home scene differs: there a missing parameter leaves
  // them visible.
  const Case cases[] = {
      {nullptr, false},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"showShopOptions":"yes"}})",
       true},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"showShopOptions":"no"}})",
       false},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"other":"yes"}})",
       false},
      {R"({"calling_method_name":"receiveOnlinParams"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "no reply");
    // gtest has already run SetUp once; calling it again gives each case a fresh start. It also
    // stores 3 carrots, so the 0 must be set after it.
    SetUp();
    QMHelper::getInstance()->setCountOfThings("heart", 0);
    stage->advance(0.75);
    EXPECT_EQ(stage->sent(),
              (std::vector<std::string>{R"({"calling_method_name":"getOnlineParams"})"}));
    if (c.reply) {
      stage->reply(c.reply);
      // The steps let the reply be handled before the popup opens, since the offers shown depend
      // on it.
      stage->step(2);
    }
    startRun();
    answer(false);
    press(true);
    std::vector<TuberPopShop*> shops;
    collect(game, shops);
    ASSERT_EQ(shops.size(), 1u);
    ASSERT_NE(shops[0]->getRateOffer(), nullptr);
    EXPECT_EQ(shops[0]->getRateOffer()->isVisible(), c.offers);
    EXPECT_EQ(shops[0]->getShareOffer()->isVisible(), c.offers);

    // Closing it offers the continue again 0.7 s later.
    stage->advance(0.4);
    if (c.offers) stage->shot("tuber-popup.png");
    Button* close = nullptr;
    std::vector<Button*> buttons;
    collect(shops[0]->getPopup(), buttons);
    // The close button is found by elimination, which works while the popup holds no button
    // besides it and the two offers.
    for (Button* b : buttons)
      if (b != shops[0]->getRateOffer() && b != shops[0]->getShareOffer()) close = b;
    ASSERT_NE(close, nullptr);
    stage->tapNode(close);
    stage->step();
    EXPECT_EQ(shops[0]->getPopup(), nullptr);
    // Checks at 0.6 s and 0.8 s bracket the delay. The null at 0.6 s also shows that the confirmed
    // box no longer counts as waiting.
    stage->advance(0.6);
    EXPECT_EQ(offer(), nullptr);
    stage->advance(0.2);
    EXPECT_NE(offer(), nullptr);
  }
}

TEST_F(TuberContinue, TheHostedPopupPaysItsRewardsAndTheOfferComesBackWithTheNewCount) {
  enum class Way { Share, Rate };
  struct Case {
    Way way;
    double away;  // seconds on the rating page
    int gained;
  };
  // Sharing pays on the app side's report, so its time away is 0; for rating, 20 s earns two
  // carrots and 10 s earns none.
  const Case cases[] = {{Way::Share, 0, 2}, {Way::Rate, 20, 2}, {Way::Rate, 10, 0}};
  AppDelegate app;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.way == Way::Share ? "share" : "rate") << " " << c.away);
    SetUp();
    QMHelper* helper = QMHelper::getInstance();
    // Set after SetUp, which stores 3 carrots, so that the later checks read exactly what this
    // case paid.
    helper->setCountOfThings("heart", 0);
    helper->setCountOfThings("rated", 0);
    helper->setCountOfThings("shared", 0);
    stage->advance(0.75);
    stage->reply(
        R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{"showShopOptions":"yes"}})");
    stage->step(2);
    startRun();
    answer(false);
    press(true);
    std::vector<TuberPopShop*> shops;
    collect(game, shops);
    ASSERT_EQ(shops.size(), 1u);
    TuberPopShop* shop = shops[0];
    stage->advance(0.4);
    // Drops earlier messages such as the parameter request, so the first one seen is the one the
    // tap sends.
    stage->clearSent();
    Button* taken = c.way == Way::Share ? shop->getShareOffer() : shop->getRateOffer();
    stage->tapNode(taken);
    stage->step();
    if (c.way == Way::Share) {
      ASSERT_EQ(stage->sent().size(), 1u);
      EXPECT_NE(stage->sent()[0].find(R"("calling_method_name":"popShare")"), std::string::npos);
      EXPECT_NE(stage->sent()[0].find(R"("successCallBack":"shareDoneCallBack")"),
                std::string::npos);
      stage->reply(R"({"calling_method_name":"shareDoneCallBack","calling_method_params":{}})");
      stage->step(2);
    } else {
      EXPECT_EQ(stage->sent(), (std::vector<std::string>{R"({"calling_method_name":"popRate"})"}));
      app.enterBackground();
      // Only the clock moves between background and foreground; the reward depends on how long
      // that gap was.
      stage->addClock(c.away);
      app.enterForeground();
      stage->step();
    }
    EXPECT_EQ(heart(), c.gained);
    EXPECT_EQ(helper->getCountOfThings(c.way == Way::Share ? "shared" : "rated"), c.gained ? 1 : 0);
    EXPECT_EQ(taken->isEnabled(), c.gained == 0);
    // The reward's carrots pop up over the popup.
    int carrots = 0;
    // Counted before time moves on: sprites at z-order 800 directly under the shop, one for each
    // carrot, so 2 or 0.
    for (Node* n : shop->getChildren())
      carrots += n->getLocalZOrder() == 800 && dynamic_cast<Sprite*>(n) != nullptr;
    EXPECT_EQ(carrots, c.gained);

    Button* close = nullptr;
    std::vector<Button*> buttons;
    collect(shop->getPopup(), buttons);
    for (Button* b : buttons)
      if (b != shop->getRateOffer() && b != shop->getShareOffer()) close = b;
    ASSERT_NE(close, nullptr);
    stage->tapNode(close);
    stage->step();
    stage->advance(0.8);
    QMAlertView* again = offer();
    ASSERT_NE(again, nullptr);
    // The new offer shows the current count: Remaining 2 after a reward and Remaining 0 without
    // one, so having no carrots does not stop the offer.
    EXPECT_EQ(again->getMessage(),
              "Save me? (Cost 1 carrot)\nRemaining " + std::to_string(c.gained));
  }
}
