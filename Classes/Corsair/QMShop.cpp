/*
 * Builds the ship yard and carries out its purchases. init lays out the scene and makes one row
 * per ship, in catalogue order, so a row's place in shipRows is also the ship's index in the
 * catalogue and in the saved keys. A tap on a row stores that index in pendingShipIndex and opens
 * a box; the box's confirm callback reads it back to equip or buy. Coins, ownership and the
 * equipped ship live in Settings, and the two update methods redraw the labels and the mark from
 * there, so they must run after each change.
 */
#include "Corsair/QMShop.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Corsair/CorsairMain.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMAlertView.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/Sprite.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

constexpr GameArt art("corsair");

namespace {

constexpr const char* kTag = "corsair";

// The catalogue index is part of the saved key, so reordering the ships would hand a player's
// purchases to other ships.
std::string ownedKey(int index) { return formatString(StoreKeys::kCorsairOwnedFormat, index); }

}  // namespace

// If the layer cannot be built, the caller still gets the scene, without a yard in it.
Scene* QMShop::createScene() {
  Scene* scene = Scene::create();
  if (QMShop* layer = create()) scene->addChild(layer);
  return scene;
}

// A layer whose init fails has not been autoreleased yet, so it is deleted directly. Deleting the
// null of a failed allocation does nothing.
QMShop* QMShop::create() {
  QMShop* layer = new (std::nothrow) QMShop();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// 99.9 gives 99, 0.5 gives 0 and so counts as free, and 3e9 gives 2147483647. The test is written
// as a negation because a not-a-number value fails each comparison.
int QMShop::wholePrice(float price) {
  if (!(price > 0)) return 0;  // a negative (or not-a-number) price would pay the buyer
  // As a float this limit rounds up to 2147483648. Any float below it fits an int, so the cast
  // further down cannot overflow.
  if (price >= 2147483647.0f) return 2147483647;
  return static_cast<int>(price);
}

bool QMShop::init() {
  if (!Layer::init()) return false;
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();
  QMHelper* helper = QMHelper::getInstance();

  Node* shop = art.sceneFile("shop.ccbi", this);
  if (GameShare::chinese()) {
    // The Chinese logo takes over the position and drawing order of the one it replaces.
    if (Node* logo = shop->getChildByTag(66)) {
      Sprite* cn = art.sprite("cr_shop_logo_cn.png");
      cn->setPosition(logo->getPosition());
      shop->addChild(cn, logo->getLocalZOrder());
      shop->removeChild(logo);
    }
  }
  // Lifts a layout drawn for a height of 480 so that its upper edge meets the visible top: with a
  // top of 568 it moves up by 88.
  shop->setPosition(0, top - 480);
  addChild(shop, 2);

  // Needs the shop in its final position, since the screen's centre is converted into the shop's
  // own space.
  if (Node* backdrop = shop->getChildByTag(77)) {
    QMHelper::scaleToSize(backdrop, Size(right, top));
    backdrop->setPosition(shop->convertToNodeSpace(c));
  }
  Node* header = shop->getChildByTag(11);
  // Keeps the header at two thirds of the visible height: scale 1 at a top of 480, about 1.18 at
  // 568.
  if (header) header->setScale(1, top * (2.0f / 3) / 320);
  list = dynamic_cast<ScrollView*>(shop->getChildByTag(5));
  if (!list) {
    ELOG_ERROR(kTag, "shop.ccbi has no scroll view 5; the yard lists no ships");
    list = ScrollView::create(Size(294, 310));
    shop->addChild(list);
  }
  const float width = list->getViewSize().width;
  // Comes to 31/48 of the visible height: 310 at a top of 480, about 367 at 568. The list is
  // placed from the header's bounding box, so the header must be scaled before that.
  list->setViewSize(Size(width, 310 * (top * (31.0f / 48) / 310)));
  if (header)
    list->setPosition(13, header->getPositionY() - header->getBoundingBox().size.height + 5);

  moneyLabel = dynamic_cast<Label*>(shop->getChildByTag(4));
  // updateMyMoneyLabel uses the label unchecked, so a missing one is replaced before the first
  // call.
  if (!moneyLabel) {
    ELOG_ERROR(kTag, "shop.ccbi has no label 4");
    moneyLabel = Label::create("", "ws.ttf", 20);
    shop->addChild(moneyLabel);
  }
  if (auto* back = dynamic_cast<Button*>(shop->getChildByTag(3))) {
    back->addHandler(ButtonEvent::UpInside, memberHandler(this, &QMShop::goBack));
  } else {
    ELOG_ERROR(kTag, "shop.ccbi has no button 3");
  }
  updateMyMoneyLabel();

  const std::vector<ShipInfo> ships = helper->getAllShipInfos();
  rowCount = static_cast<int>(ships.size());
  Node* content = Node::create();
  content->setContentSize(Size(width, rowCount * kRowHeight));
  const std::string font = CorsairMain::font();
  auto select = memberHandler(this, &QMShop::shopItemSelectButtonTapped);
  for (int i = 0; i < rowCount; ++i) {
    Node* row = art.sceneFile("shopCell.ccbi", this);
    // Rows are placed from the bottom up, so the first ship gets the highest place: with 5 rows,
    // row 0 stands at 280 and row 4 at 0.
    row->setPosition(0, rowCount * kRowHeight - i * kRowHeight - kRowHeight);
    content->addChild(row);
    Node* nameSpot = row->getChildByTag(30);
    if (nameSpot) nameSpot->setVisible(false);
    auto* body = dynamic_cast<Button*>(row->getChildByTag(1));
    auto* picture = dynamic_cast<Button*>(row->getChildByTag(2));
    if (picture) {
      // Picture numbers start at 1, after a fixed 0: index 0 reads cr_shop_ship01.png and index 9
      // reads cr_shop_ship010.png.
      const std::string file = formatString("cr_shop_ship0%d.png", i + 1);
      picture->setBackgroundForState(NineSlice::create(file), ButtonState::Normal);
      picture->setBackgroundForState(NineSlice::create(file), ButtonState::Highlighted);
    }
    const ShipInfo& info = ships[i];
    // The length is in bytes, not characters: six Chinese characters in UTF-8 take 18 bytes and
    // already get the small size.
    const float nameSize = info.name.size() > 15 ? 10 : 13;
    Label* name = Label::create(info.name, font, nameSize);
    if (nameSpot) {
      name->setAnchor(nameSpot->getAnchor());
      name->setPosition(nameSpot->getPosition());
    }
    row->addChild(name);
    Label* price = Label::create("", font, 17);
    if (Node* priceSpot = row->getChildByTag(3)) {
      price->setAnchor(priceSpot->getAnchor());
      price->setPosition(priceSpot->getPosition());
      row->removeChild(priceSpot);
    }
    // Takes over tag 3 from the removed placeholder, because
    // updateSelectingIndexAndPurchasingStatus finds the price label by that tag.
    row->addChild(price, 0, 3);
    if (body) body->addHandler(ButtonEvent::UpInside, select);
    if (picture) picture->addHandler(ButtonEvent::UpInside, select);
    if (!body || !picture) ELOG_ERROR(kTag, "shopCell.ccbi lacks button 1 or 2");
    const int whole = wholePrice(info.price);
    // Ownership is not looked at yet; the update after the loop corrects the text for ships
    // already bought.
    price->setString(whole != 0 ? formatString("%d", whole) : helper->localizedString("Purchased"));
    shipRows.push_back(row);
  }
  updateSelectingIndexAndPurchasingStatus();
  // What a row's tap opens is loaded with the yard: each ship's preview, the texts of its box
  // (to buy and to equip) and the box a short bank shows.
  preloaded = ScenePreload::create();
  for (int i = 0; i < rowCount; ++i) {
    preloaded->addSceneFile(ships[i].previewCcbi);
    for (bool owned : {false, true})
      QMAlertView::preloadMessage(preloaded.get(), shipMessage(i, owned));
  }
  QMAlertView::preloadMessage(preloaded.get(), helper->localizedString("Money is not enough"));
  list->setContainer(content);
  // Starts the list at its first row by lining up the upper edges: a view of 310 over 7 rows, 490
  // high, needs an offset of -180.
  list->setContentOffset(Vec2(0, list->getViewSize().height - content->getContentSize().height),
                         false);
  helper->updateOnlinParams();
  return true;
}

void QMShop::update(float) {}

bool QMShop::onTouchBegan(Touch*) { return false; }

void QMShop::onTouchMoved(Touch*) {}

// Redraws each row from the saved state. The catalogue is fetched anew, so the loop stops at the
// shorter of the two lists.
void QMShop::updateSelectingIndexAndPurchasingStatus() {
  Settings& settings = Settings::instance();
  const int selected = settings.getInt(StoreKeys::kCorsairShip, 0);
  const std::vector<ShipInfo> ships = QMHelper::getInstance()->getAllShipInfos();
  for (size_t i = 0; i < shipRows.size() && i < ships.size(); ++i) {
    Node* row = shipRows[i];
    const int index = static_cast<int>(i);
    const bool owned = settings.getBool(ownedKey(index), false);
    const int whole = wholePrice(ships[i].price);
    if (auto* price = dynamic_cast<Label*>(row->getChildByTag(3)))
      price->setString(whole == 0 || owned ? QMHelper::getInstance()->localizedString("Purchased")
                                           : formatString("%d", whole));
    Node* body = row->getChildByTag(1);
    if (!body) continue;
    if (index == selected) {
      // Added only when absent, so repeated calls do not stack marks; the other branch takes it
      // off the ships that are not equipped.
      if (!body->getChildByTag(kMarkTag)) {
        Sprite* mark = art.sprite("cr_shop_draw.png");
        const Size s = body->getContentSize();
        mark->setPosition(s.width / 2, s.height / 2);
        body->addChild(mark, 1, kMarkTag);
      }
    } else {
      body->removeChildByTag(kMarkTag);
    }
  }
}

void QMShop::updateMyMoneyLabel() {
  moneyLabel->setString(
      formatString("%d", Settings::instance().getInt(StoreKeys::kCorsairMoney, 0)));
}

void QMShop::goBack(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(CorsairMain::createScene(), 0.3f);
}

// Both the preload in init and the tap handler build their text here, so the text prepared is the
// one shown. An index outside the catalogue gives an empty string.
std::string QMShop::shipMessage(int index, bool owned) {
  QMHelper* helper = QMHelper::getInstance();
  const std::vector<ShipInfo> ships = helper->getAllShipInfos();
  if (index < 0 || index >= static_cast<int>(ships.size())) return "";
  const ShipInfo& info = ships[index];
  std::string text = info.name;
  text += ":\n";
  text += formatString("%s x%.1f\n", helper->localizedString("Speed").c_str(), info.speedFactor);
  text += formatString("HP x%d\n", info.hp);
  text += "\n";
  text += helper->localizedString(owned ? "Do you want to equip this ship?"
                                        : "Do you want to buy this ship?");
  return text;
}

void QMShop::shopItemSelectButtonTapped(Ref* sender, ButtonEvent) {
  auto* button = dynamic_cast<Node*>(sender);
  if (!button || !button->getParent()) return;
  // The row scrolls with the list, so the button's place is taken in world space. With a top of
  // 568, only buttons between y 60 and 468 respond.
  const float y = button->getParent()->convertToWorldSpace(button->getPosition()).y;
  if (y > VisibleArea::topY() - 100 || y < 60) return;  // under the header or below the window
  // Body and picture are both direct children of the row, so either one leads to the same index.
  auto it = std::find(shipRows.begin(), shipRows.end(), button->getParent());
  if (it == shipRows.end()) return;
  const int index = static_cast<int>(it - shipRows.begin());
  const std::vector<ShipInfo> ships = QMHelper::getInstance()->getAllShipInfos();
  if (index >= static_cast<int>(ships.size())) return;
  const bool owned = Settings::instance().getBool(ownedKey(index), false);
  pendingShipIndex = index;

  QMAlertView::Callback confirm;
  // A free ship not yet owned goes through buying too: at price 0 it costs nothing, and is then
  // recorded as owned and equipped.
  if (owned)
    confirm = [this](Ref* s) { confirmEquipShip(s); };
  else
    confirm = [this](Ref* s) { confirmBuyShip(s); };
  QMAlertView* box =
      QMAlertView::createWithMessage(shipMessage(index, owned), true, confirm, nullptr);
  if (box) {
    box->showInNode(this);
    Node* preview = art.sceneFile(ships[index].previewCcbi, this);
    preview->setPosition(0, 100);
    preview->setScale(0);
    box->addChild(preview, 10);
    preview->runAction(
        Sequence::create({Delay::create(0.1f), EaseBackOut::create(ScaleTo::create(0.2f, 1.0f))}));
  }
  updateSelectingIndexAndPurchasingStatus();
}

void QMShop::confirmEquipShip(Ref*) {
  Settings::instance().setInt(StoreKeys::kCorsairShip, pendingShipIndex);
  updateSelectingIndexAndPurchasingStatus();
}

void QMShop::confirmBuyShip(Ref*) {
  const std::vector<ShipInfo> ships = QMHelper::getInstance()->getAllShipInfos();
  // The index was stored when the box opened, so it is checked again against the catalogue just
  // fetched.
  if (pendingShipIndex < 0 || pendingShipIndex >= static_cast<int>(ships.size())) return;
  Settings& settings = Settings::instance();
  const int money = settings.getInt(StoreKeys::kCorsairMoney, 0);
  const int price = wholePrice(ships[pendingShipIndex].price);
  // Having exactly the price is enough: 300 coins buy a ship for 300 and leave 0. A shorter bank
  // returns before anything is saved.
  if (money < price) {
    if (QMAlertView* box = QMAlertView::createWithMessage(
            QMHelper::getInstance()->localizedString("Money is not enough"), false, nullptr,
            nullptr))
      box->showInNode(this);
    return;
  }
  settings.setInt(StoreKeys::kCorsairMoney, money - price);
  // Reads the bank back from Settings, so it has to follow the payment.
  updateMyMoneyLabel();
  settings.setBool(ownedKey(pendingShipIndex), true);
  // Buying also equips the ship, so no second box is needed.
  settings.setInt(StoreKeys::kCorsairShip, pendingShipIndex);
  updateSelectingIndexAndPurchasingStatus();
}

void QMShop::menuCloseCallback(Ref*) { Stage::instance().stopLoop(); }
