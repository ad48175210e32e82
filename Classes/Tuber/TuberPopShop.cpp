/*
 * Hosts a TuberCarrotShop in a plain node and passes events between the two. initData gives the
 * shop handlers that lead back to this node, whose methods forward rating, sharing and the share
 * reply to the shop. The forwarding methods use shop unchecked, so initData must run first.
 */
#include "Tuber/TuberPopShop.h"

#include <new>

#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "engine/action/Actions.h"
#include "engine/bridge/Bridge.h"

using namespace engine;

TuberPopShop* TuberPopShop::create(Callback callback, bool showOptions) {
  TuberPopShop* node = new (std::nothrow) TuberPopShop();
  // Calls the base init, not the override: that one would run initData before showOptions and
  // callback are stored, and a second time below.
  if (node && node->Node::init()) {
    node->showOptions = showOptions;
    node->callback = std::move(callback);
    node->initData();
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

TuberPopShop::~TuberPopShop() {
  // A share reply must not reach a popup that is gone.
  if (shop && shop->getPopup()) Bridge::instance().removeGroup(ReplyGroups::kSharingSelectors);
}

// On this path showOptions stays false unless set earlier, and an empty callback is skipped on
// closing.
bool TuberPopShop::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

void TuberPopShop::initData() {
  TuberCarrotShop::Handlers h;
  h.rate = memberHandler(this, &TuberPopShop::rateToGetHeartButtonTapped);
  h.share = memberHandler(this, &TuberPopShop::shareToGetHeartButtonTapped);
  h.close = memberHandler(this, &TuberPopShop::popShopButtonTapped);
  h.shareDone = [this](Node* s, const ValueMap* d) { shareDoneCallBack(s, d); };
  h.refresh = [this] { refreshHearsLabel(0); };
  // The shop is stored before open, so a handler that runs during opening already finds it.
  shop = std::make_unique<TuberCarrotShop>(this, std::move(h));
  shop->open(showOptions);
}

void TuberPopShop::onEnter() { Node::onEnter(); }
void TuberPopShop::onExit() { Node::onExit(); }
void TuberPopShop::update(float) {}
bool TuberPopShop::onTouchBegan(Touch*) { return false; }
void TuberPopShop::onTouchMoved(Touch*) {}
void TuberPopShop::onTouchEnded(Touch*) {}

void TuberPopShop::rateToGetHeartButtonTapped(Ref*, ButtonEvent) { shop->rateToGetHeart(); }
void TuberPopShop::shareToGetHeartButtonTapped(Ref*, ButtonEvent) { shop->shareToGetHeart(); }
void TuberPopShop::shareDoneCallBack(Node*, const ValueMap*) { shop->shareDone(); }
void TuberPopShop::checkPopButtons() { shop->checkPopButtons(); }
void TuberPopShop::showAddingHeart(int n) { shop->showAddingHeart(n); }
void TuberPopShop::refreshHearsLabel(float) {}

void TuberPopShop::popShopButtonTapped(Ref*, ButtonEvent) {
  // A close that returns false schedules nothing, so the callback follows only a successful one.
  if (!shop->close()) return;
  runAction(Sequence::create({Delay::create(0.7f), Call::create([this] {
                                if (callback) callback(this);
                              })}));
}
