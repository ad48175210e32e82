#pragma once
// The "More Carrots" popup as both Tuber hosts run it (the home layer and the popup node the
// play scene adds): a framed window with a rate-for-carrots offer, a share-for-carrots offer and
// a close button. Once given, a reward's offer stays ticked on every later popup ("rated",
// "shared").
//
// The owner keeps its own handler names; it hands them over in Handlers so the buttons and the
// share reply land on the owner's members.
#include <functional>

#include "Shared/QMAlertView.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class TuberCarrotShop {
 public:
  struct Handlers {
    engine::Button::Handler rate;
    engine::Button::Handler share;
    engine::Button::Handler close;
    engine::Bridge::Handler shareDone;
    // The owner's carrot label.
    std::function<void()> refresh;
  };

  TuberCarrotShop(engine::Node* owner, Handlers handlers);

  // Builds the window and shows it in the owner; the offers show only when showOptions is set.
  void open(bool showOptions);
  // Loads ahead the window's pictures and the glyphs of its texts, so that opening it loads
  // nothing (off Android, where it can open). Its owner calls it as its scene is made.
  static void preload(engine::ScenePreload* into);
  // The rate offer: waits for "rateBack" and pays when the player was away 17 s or more.
  void rateToGetHeart();
  // The share offer: "popShare" with the invitation text; the reply pays.
  void shareToGetHeart();
  // A completed share.
  void shareDone();
  // Closes the window and drops the pending rewards; false when none was open.
  bool close();
  void checkPopButtons();
  void showAddingHeart(int n);

  QMAlertView* getPopup() const { return popup; }
  engine::Button* getRateOffer() const { return rateOffer; }
  engine::Button* getShareOffer() const { return shareOffer; }

  // Seconds away from the app that earn the rate reward: more than this.
  static constexpr long long kRateAwaySeconds = 16;
  static constexpr int kReward = 2;
  static constexpr int kTickTag = 9;
  static constexpr float kTitleSize = 30;
  static constexpr float kCaptionSize = 20;

 private:
  void grantRate(long long t0);
  void tick(engine::Button* offer);

  engine::Node* owner;
  Handlers handlers;
  QMAlertView* popup = nullptr;
  engine::Button* rateOffer = nullptr;
  engine::Button* shareOffer = nullptr;
};
