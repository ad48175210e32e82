/*
 * Builds the title screen and routes its buttons: play replaces the scene with the game, the
 * leaderboard, rating and share buttons send requests out, and the carrot button opens the shop.
 * initData lays out the pictures, grants the first carrots, starts the button hints and creates
 * the shop object, whose handlers call back into this layer. After entering, off Android, the
 * layer asks for online parameters, which decide whether the shop shows its extra options. Most
 * shop methods here only pass the call on, so the shop must exist before they run.
 */
#include "Tuber/TuberMain.h"

#include <new>

#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreIds.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "Tuber/TuberGame.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Sprite.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("tuber");

namespace {

bool onAndroid() { return Device::platform() == Platform::Android; }

}  // namespace

// Used by both screens: TuberGame makes its yes and no buttons with it.
Button* TuberMain::button(const std::string& picture) {
  return Button::create(picture, "", kFont, 0);
}

std::string TuberMain::storeLink(Platform platform) {
  return StoreIds::storeLink("tuber", platform);
}

// The link is the iOS one whatever device sends it, unlike the score text in TuberGame, which
// follows the running platform.
std::string TuberMain::invitationText() {
  const std::string head = GameShare::chinese() ? "快来玩块茎乱舞,看看你能玩到多少分? 免费下载: "
                                                : "Let's play Wobbly Tuber. FREE DOWNLOAD: ";
  return head + storeLink(Platform::IOS);
}

Scene* TuberMain::createScene() {
  Scene* scene = Scene::create();
  if (TuberMain* layer = create()) scene->addChild(layer);
  return scene;
}

// Returns an autoreleased layer or null; createScene gives it the parent that keeps it alive.
TuberMain* TuberMain::create() {
  TuberMain* layer = new (std::nothrow) TuberMain();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// The qualified call skips this class's init, so the layer has no buttons and no shop. built stays
// false, and both onEnter and the destructor check it before doing their work.
TuberMain* TuberMain::create(const std::string&) {
  TuberMain* layer = new (std::nothrow) TuberMain();
  if (layer && layer->Layer::init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

TuberMain::~TuberMain() {
  // A late reply finds no handler (this group is the one QMHelper uses as well).
  if (built) {
    Bridge::instance().removeGroup(ReplyGroups::kQMHelperSelectors);
    if (shop && shop->getPopup()) Bridge::instance().removeGroup(ReplyGroups::kSharingSelectors);
  }
}

bool TuberMain::init() {
  if (!Layer::init()) return false;
  initData();
  return true;
}

// Lays out the screen in the order in which the parts will pop in, since the loop near the end
// takes its delays from that order.
void TuberMain::initData() {
  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();
  const float top = VisibleArea::topY();
  std::vector<Node*> added;
  // Adds a node and notes its place in the sequence. The carrot count is not added this way: it is
  // a child of the carrot button and scales with it.
  auto add = [this, &added](Node* n, int z) {
    addChild(n, z);
    added.push_back(n);
  };
  // Makes a button, binds its tap to a member and files it under the name getButton looks for. The
  // caller still has to place and add it.
  auto button = [this](const char* name, const char* picture,
                       void (TuberMain::*handler)(Ref*, ButtonEvent)) {
    Button* b = TuberMain::button(picture);
    b->addHandler(ButtonEvent::UpInside, memberHandler(this, handler));
    buttons.emplace_back(name, b);
    return b;
  };

  Sprite* back = art.sprite("wt_home_01.png");
  back->setPosition(c);
  QMHelper::scaleToSize(back, Size(right, top));
  add(back, 1);
  Sprite* logo = art.sprite("wt_logo.png");
  logo->setPosition(c.x, top - 100);
  add(logo, 3);
  ColorLayer* band = ColorLayer::create(Color4B(227, 192, 43, 255), right, c.y);
  band->setPosition(0, c.y);
  add(band, 2);
  Sprite* basket = art.sprite("wt_home_02.png");
  basket->setPosition(c.x, c.y + 80);
  add(basket, 2);

  Button* play = button("play", "wt_button_play.png", &TuberMain::playButtonTapped);
  play->setPosition(c.x, c.y - 90);
  add(play, 3);
  Button* leader = button("leader", "wt_leader.png", &TuberMain::gameCenterButtonTapped);
  leader->setPosition(c.x, 50);
  add(leader, 1);
  Button* rate = button("rate", "wt_rate.png", &TuberMain::infoButtonTapped);
  rate->setPosition(right - 50, 50);
  add(rate, 1);
  Button* share = button("share", "wt_share.png", &TuberMain::shareButtonTapped);
  share->setPosition(50, 50);
  add(share, 1);
  Button* carrot = button("carrot", "wt_heart.png", &TuberMain::carrotButtonTapped);
  carrot->setPosition(right - 40, top - 30);
  add(carrot, 5);

  QMHelper* helper = QMHelper::getInstance();
  // Shared with the Nebula title: whichever game runs first on the device takes the grant.
  if (helper->getCountOfThings(CounterKeys::kFisrtEnter) == 0) {
    helper->setCountOfThings(CounterKeys::kFisrtEnter, 1);
    // Comes before refreshHearsLabel below, so a first run already shows 3. The counter set just
    // above keeps later starts from granting again.
    helper->setCountOfThings(CounterKeys::kHeart, 3);
  }
  carrotLabel = Label::create("0", TuberMain::kFont, 17);
  carrotLabel->setTextColor(Color4B(239, 85, 16, 255));
  carrotLabel->setPosition(30, 22);
  carrot->addChild(carrotLabel);
  refreshHearsLabel(0);

  hintButtons({play, leader, rate});

  // On Android a finished run goes straight to its result, so there is no continue to spend a
  // carrot on.
  if (onAndroid()) {
    carrot->setVisible(false);
    leader->setVisible(false);
  }

  // Each part waits 0.2 seconds longer than the one before: the logo, second in the list, starts
  // at 0.2, the play button at 0.8 and the carrot button, ninth, at 1.6 seconds.
  for (size_t i = 0; i < added.size(); ++i) {
    Node* n = added[i];
    // The pop-in ends at scale 1 on both axes, which would undo the uneven scale that fits the
    // background to the screen.
    if (n->getScaleX() != n->getScaleY()) continue;  // stretched: keeps its look
    n->setScale(0);
    n->runAction(Sequence::create({Delay::create(static_cast<float>(i * 0.2)),
                                   EaseBackOut::create(ScaleTo::create(0.3f, 1.0f))}));
  }

  // A tap in the shop comes to this layer first, and its handler passes it on to the shop. refresh
  // lets the shop have the count on the carrot button rewritten.
  TuberCarrotShop::Handlers h;
  h.rate = memberHandler(this, &TuberMain::rateToGetHeartButtonTapped);
  h.share = memberHandler(this, &TuberMain::shareToGetHeartButtonTapped);
  h.close = memberHandler(this, &TuberMain::popShopButtonTapped);
  h.shareDone = [this](Node* s, const ValueMap* d) { shareDoneCallBack(s, d); };
  h.refresh = [this] { refreshHearsLabel(0); };
  shop = std::make_unique<TuberCarrotShop>(this, std::move(h));
  preloaded = ScenePreload::create();
  TuberCarrotShop::preload(preloaded.get());
  // Set last, when the shop and all buttons are there, since other methods take it as the sign of
  // a complete screen.
  built = true;
}

// Knows the names given in initData: play, leader, rate, share and carrot. Another name gives
// null.
Button* TuberMain::getButton(const std::string& name) const {
  for (const auto& [n, b] : buttons)
    if (n == name) return b;
  return nullptr;
}

void TuberMain::onEnter() {
  Layer::onEnter();
  // An empty map is not the same as none: shopOptionsShown answers yes for it. The options are
  // therefore available before a reply comes, and on Android, where none is asked for.
  params = ValueMap();
  if (onAndroid() || !built) return;
  // Handler first, request second, so a quick reply is not missed.
  runAction(Sequence::create(
      {Delay::create(0.7f), Call::create([this] {
         Bridge& bridge = Bridge::instance();
         bridge.addHandler(Replies::kReceiveOnlinParams, ReplyGroups::kQMHelperSelectors, this,
                           [this](Node* s, const ValueMap* d) { receiveOnlinParams(s, d); });
         bridge.send(Messages::kGetOnlineParams);
       })}));
}

void TuberMain::onExit() { Layer::onExit(); }
void TuberMain::update(float) {}
bool TuberMain::onTouchBegan(Touch*) { return false; }
void TuberMain::onTouchMoved(Touch*) {}
void TuberMain::onTouchEnded(Touch*) {}

const ValueMap* TuberMain::getParams() const { return params ? &*params : nullptr; }
void TuberMain::setParams(const ValueMap& p) { params = p; }

// Takes one reply and then stops listening. A reply without data keeps the map set in onEnter.
void TuberMain::receiveOnlinParams(Node*, const ValueMap* data) {
  Bridge::instance().removeGroup(ReplyGroups::kQMHelperSelectors);
  if (data) setParams(*data);
}

void TuberMain::hintButtons(const std::vector<Button*>& list) {
  hintedButtons.clear();
  for (Button* b : list) hintedButtons.emplace_back(b);
  hintIndex = 0;
  schedule(
      "hintOneButton", [this](float dt) { hintOneButton(dt); }, 3.0f, kRepeatForever, 3.0f);
}

// Makes one button pulse twice in 0.4 seconds and moves on to the next, so three buttons go 0, 1,
// 2 and back to 0. An empty list does nothing, and an index out of range starts over.
void TuberMain::hintOneButton(float) {
  if (hintedButtons.empty()) return;
  if (hintIndex < 0 || hintIndex >= static_cast<int>(hintedButtons.size())) hintIndex = 0;
  Button* b = hintedButtons[hintIndex].get();
  // Ends whatever still scales the button, so that two actions do not pull at its size; the pulse
  // itself finishes at 1.0.
  b->stopAllActions();
  b->runAction(Sequence::create({ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f),
                                 ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)}));
  if (++hintIndex >= static_cast<int>(hintedButtons.size())) hintIndex = 0;
}

// Reads the stored count each time instead of keeping a copy, so it can be called after any
// change. Before the label is made it does nothing.
void TuberMain::refreshHearsLabel(float) {
  if (carrotLabel)
    carrotLabel->setString(
        formatString("%d", QMHelper::getInstance()->getCountOfThings(CounterKeys::kHeart)));
}

void TuberMain::playButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceScene(TuberGame::createScene());
}

void TuberMain::gameCenterButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void TuberMain::infoButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRate); }

void TuberMain::shareButtonTapped(Ref*, ButtonEvent) {
  GameShare::send(TuberMain::invitationText());
}

// No map means no and a map without the key means yes; once the key is there, only the string
// "yes" counts. The type is checked before the text is read. TuberGame's method of the same name
// differs in one case: there a missing key means no.
bool TuberMain::shopOptionsShown() const {
  if (!params) return false;
  auto it = params->find("showShopOptions");
  if (it == params->end()) return true;
  return it->second.getType() == Value::Type::String && it->second.asString() == "yes";
}

// Like the forwarding methods after it, this uses shop without a check and so needs a layer on
// which initData has run. The carrot button is made there too, so a tap cannot come earlier.
void TuberMain::carrotButtonTapped(Ref*, ButtonEvent) { shop->open(shopOptionsShown()); }
void TuberMain::rateToGetHeartButtonTapped(Ref*, ButtonEvent) { shop->rateToGetHeart(); }
void TuberMain::shareToGetHeartButtonTapped(Ref*, ButtonEvent) { shop->shareToGetHeart(); }
void TuberMain::shareDoneCallBack(Node*, const ValueMap*) { shop->shareDone(); }
void TuberMain::popShopButtonTapped(Ref*, ButtonEvent) { shop->close(); }
void TuberMain::checkPopButtons() { shop->checkPopButtons(); }
void TuberMain::showAddingHeart(int n) { shop->showAddingHeart(n); }
