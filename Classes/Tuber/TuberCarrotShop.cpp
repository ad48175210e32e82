/*
 * Runs a popup that pays carrots for rating or sharing. Opening it wires its buttons to the
 * owner's handlers; the rate and share methods then wait for an event or a bridge reply, and
 * nothing is paid before that arrives. Both rewards end alike: the offer is marked as used, the
 * heart counter grows by kReward, carrots are shown, and checkPopButtons refreshes the owner's
 * label and the ticks. The popup pointer serves both as the open flag and as the key of the
 * pending rate listener.
 */
#include "Tuber/TuberCarrotShop.h"

#include "Shared/GameArt.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "Tuber/TuberMain.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"

using namespace engine;

constexpr GameArt art("tuber");

// The owner is kept as a plain pointer and used unchecked, so it must outlive this object.
TuberCarrotShop::TuberCarrotShop(Node* into, Handlers calls)
    : owner(into), handlers(std::move(calls)) {}

void TuberCarrotShop::preload(ScenePreload* into) {
  // On Android the window never opens: neither the carrot button nor the continue offer shows.
  if (!into || Device::platform() == Platform::Android) return;
  QMHelper* helper = QMHelper::getInstance();
  into->addText(TuberMain::kFont, kTitleSize, helper->localizedString("More Carrots"));
  // Both captions go in as one text, since they share font and size and only their glyphs matter.
  into->addText(
      TuberMain::kFont, kCaptionSize,
      helper->localizedString("2 FREE - RATE US") + helper->localizedString("2 FREE - SHARE"));
  QMAlertView::preloadMessage(into, "");  // the window's pictures
  for (const char* picture : {"wt_button_shop_03.png", "wt_button_shop_02.png",
                              "wt_button_home.png", "wt_yes.png", "wt_windows_carrots.png"})
    into->addPicture(picture);
}

void TuberCarrotShop::open(bool showOptions) {
  if (popup) return;  // one window at a time
  QMHelper* helper = QMHelper::getInstance();
  Label* title =
      Label::create(helper->localizedString("More Carrots"), TuberMain::kFont, kTitleSize);
  popup = QMAlertView::createEmpty(Size(VisibleArea::rightX() * 0.9f, 360));
  // Checked before the offers are made, so after a failure their pointers are still null and a
  // later call can try again.
  if (!popup) {
    ELOG_ERROR(TuberMain::kTag, "the carrot popup could not be made");
    return;
  }
  rateOffer = TuberMain::button("wt_button_shop_03.png");
  shareOffer = TuberMain::button("wt_button_shop_02.png");
  Button* closeButton = TuberMain::button("wt_button_home.png");

  auto caption = [helper](Button* b, const char* key) {
    Label* l = Label::create(helper->localizedString(key), TuberMain::kFont, kCaptionSize);
    const Size s = b->getContentSize();
    // Sits 20 points right of the middle, leaving the left end to the mark that tick places at x
    // 20. On a button 200 by 60 the caption is at (120, 32).
    l->setPosition(s.width / 2 + 20, s.height / 2 + 2);
    b->addChild(l);
  };
  caption(rateOffer, "2 FREE - RATE US");
  caption(shareOffer, "2 FREE - SHARE");

  rateOffer->addHandler(ButtonEvent::UpInside, handlers.rate);
  shareOffer->addHandler(ButtonEvent::UpInside, handlers.share);
  closeButton->addHandler(ButtonEvent::UpInside, handlers.close);

  rateOffer->setPosition(0, 20);
  shareOffer->setPosition(0, -40);
  closeButton->setPosition(0, -113);
  title->setPosition(0, 140);
  title->setTextColor(Color4B(230, 194, 0, 255));
  popup->addChild(rateOffer);
  popup->addChild(shareOffer);
  popup->addChild(closeButton);
  popup->addChild(title);

  // Hidden, not left out: both pointers stay set, so checkPopButtons treats the window the same
  // way in either case.
  if (!showOptions) {
    rateOffer->setVisible(false);
    shareOffer->setVisible(false);
  }
  popup->showInNode(owner);
  checkPopButtons();
}

void TuberCarrotShop::rateToGetHeart() {
  if (!popup) return;
  EventDispatcher& events = EventDispatcher::instance();
  // At most one pending reward: an earlier tap's listener goes.
  events.removeListenersFor(popup);
  // The tap time is copied into the listener, so each tap measures its own absence.
  const long long t0 = Device::nowSeconds();
  CustomListener* back =
      CustomListener::create(CustomEvents::kRateBack, [this, t0](CustomEvent&) { grantRate(t0); });
  // Tied to the popup so that close, or another tap, can find and remove it. It is in place before
  // the message goes out, so a quick return is not missed.
  events.addListener(back, popup);
  QMHelper::getInstance()->setIsPopToRate(true);
  Bridge::instance().send(Messages::kPopRate);
}

void TuberCarrotShop::grantRate(long long t0) {
  QMHelper* helper = QMHelper::getInstance();
  // Exactly 16 seconds pays nothing: a tap at 100 earns the reward from 117 on, not at 116.
  if (Device::nowSeconds() - t0 <= kRateAwaySeconds) return;
  // The listener stays until the popup closes or the offer is tapped again, so a later return
  // while the popup is still open pays again; the ticked offer cannot be tapped once more.
  helper->setCountOfThings(CounterKeys::kRated, 1);
  helper->changeCountOfThings(CounterKeys::kHeart, kReward);
  showAddingHeart(kReward);
  checkPopButtons();
}

void TuberCarrotShop::shareToGetHeart() {
  Bridge& bridge = Bridge::instance();
  // Drops the handler of an earlier tap first; otherwise one completed share would pay once for
  // every tap. The reply goes to the owner's handler, and its name travels in the message below.
  bridge.removeGroup(ReplyGroups::kSharingSelectors);
  bridge.addHandler(Replies::kShareDoneCallBack, ReplyGroups::kSharingSelectors, owner,
                    handlers.shareDone);
  bridge.send(Messages::kPopShare,
              {{MessageParams::kWord, TuberMain::invitationText()},
               {MessageParams::kSuccessCallBack, Replies::kShareDoneCallBack}});
}

void TuberCarrotShop::shareDone() {
  QMHelper* helper = QMHelper::getInstance();
  // Each report while the registration stands pays; the ticked offer keeps later popups from
  // offering the share again.
  helper->setCountOfThings(CounterKeys::kShared, 1);
  helper->changeCountOfThings(CounterKeys::kHeart, kReward);
  showAddingHeart(kReward);
  checkPopButtons();
}

// The listeners are removed while popup is still set, because it is their key. The pointers are
// cleared without waiting for the dismissal to finish, so open can build a new window straight
// away and checkPopButtons does not touch old buttons.
bool TuberCarrotShop::close() {
  if (!popup) return false;
  Bridge::instance().removeGroup(ReplyGroups::kSharingSelectors);
  EventDispatcher::instance().removeListenersFor(popup);
  popup->dismissWithAnimation(true);
  popup = nullptr;
  rateOffer = nullptr;
  shareOffer = nullptr;
  return true;
}

void TuberCarrotShop::tick(Button* offer) {
  offer->setEnabled(false);
  // checkPopButtons can run several times on one window, and the tag keeps a second mark from
  // being stacked on the first.
  if (offer->getChildByTag(kTickTag)) return;
  Sprite* yes = art.sprite("wt_yes.png");
  yes->setScale(0.7f);
  yes->setPosition(20, offer->getContentSize().height / 2);
  offer->addChild(yes, 1, kTickTag);
}

// The owner's label is refreshed even with no window open. The offers are tested for null because
// close clears them.
void TuberCarrotShop::checkPopButtons() {
  if (handlers.refresh) handlers.refresh();
  QMHelper* helper = QMHelper::getInstance();
  if (rateOffer && helper->getCountOfThings(CounterKeys::kRated) == 1) tick(rateOffer);
  if (shareOffer && helper->getCountOfThings(CounterKeys::kShared) == 1) tick(shareOffer);
}

// Display only, as the callers have already changed the counter. Each carrot grows from nothing in
// 0.4 s and fades in 0.3 s, so it is gone after 0.7 s.
void TuberCarrotShop::showAddingHeart(int n) {
  const float y = VisibleArea::center().y;
  for (int i = 0; i < n; ++i) {
    Sprite* carrot = art.sprite("wt_windows_carrots.png");
    carrot->setPosition(QMHelper::random(100, 220), y);
    carrot->setScale(0);
    owner->addChild(carrot, 800);
    // Gone once faded: every paid share or rating adds more.
    carrot->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)),
                                        FadeOut::create(0.3f), RemoveSelf::create()}));
  }
}
