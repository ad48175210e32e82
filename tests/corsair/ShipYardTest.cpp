// The ship yard: rows, prices and the equipped mark, equipping and buying through the message
// box, the rows hidden under the header, and the way back to a play scene.
#include <gtest/gtest.h>

#include <memory>

#include "Corsair/CorsairMain.h"
#include "Corsair/QMShop.h"
#include "CorsairStage.h"
#include "Shared/QMAlertView.h"
#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Each case edits the catalogue and the settings first and calls build() afterwards, because the
// rows are expected to show what was set before the scene was made. yard is valid only after
// build().
struct ShipYard : ::testing::Test {
  std::unique_ptr<CorsairStage> stage;
  QMShop* yard = nullptr;
  void SetUp() override {
    // The buying test calls SetUp again for each of its cases. The old stage has to close first:
    // its destructor restores the catalogue, and a new stage made before that would copy the
    // edited ships as the built-in ones.
    stage.reset();
    stage = std::make_unique<CorsairStage>();
    ASSERT_TRUE(stage->ok());
  }
  void build() {
    stage->run(QMShop::createScene());
    yard = stage->top<QMShop>();
    ASSERT_NE(yard, nullptr);
    stage->step();
  }
  Node* row(int i) const { return yard->getShipRows().at(i); }
  std::string price(int i) const {
    auto* label = dynamic_cast<Label*>(row(i)->getChildByTag(3));
    // The "?" matches no expected price, so a row without a price label fails the comparison
    // instead of crashing.
    return label ? label->getString() : "?";
  }
  bool marked(int i) const {
    return row(i)->getChildByTag(1)->getChildByTag(QMShop::kMarkTag) != nullptr;
  }
  // The open message box, or null.
  QMAlertView* box() const {
    // A box in a state other than 0 is passed over, so after an answer this finds either nothing
    // or a newly opened box.
    for (Node* child : yard->getChildren())
      if (auto* b = dynamic_cast<QMAlertView*>(child))
        if (b->getState() == 0) return b;
    return nullptr;
  }
  // Taps a row's body, waits for the box to settle and answers it.
  void tapRow(int i) {
    stage->tapNode(row(i)->getChildByTag(1));
    stage->advance(0.8);
  }
  void confirm() {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_NE(box(), nullptr);
    stage->tapNode(box()->getConfirmButton());
    stage->advance(0.8);
  }
};

}  // namespace

// Covers the ways a ship counts as purchased: the stage's own flag for row 0, a price of zero for
// row 2, the flag set here for row 3 despite its price of 1000, and a negative price for row 4.
// Only row 1 shows a number, and 150.9 loses its fraction to become "150". The 16-byte name drops
// to size 10, while the 12 bytes of "Free Frigate" keep 13.
TEST_F(ShipYard, RowsShowPricesOwnershipAndTheMark) {
  stage->ships() = {
      {1.0f, 1, "Sloop", 0.0f, "cr_ship01.ccbi"},
      {1.2f, 1, "Brig", 150.9f, "cr_ship02.ccbi"},
      {1.1f, 2, "Free Frigate", 0.0f, "cr_ship03.ccbi"},
      {1.4f, 2, "Royal Corvette X", 1000.0f, "cr_ship04.ccbi"},  // 16 bytes
      {1.3f, 3, "Galleon", -50.0f, "cr_ship05.ccbi"},
  };
  Settings::instance().setBool("sU:3", true);
  Settings::instance().setInt("sIndex", 3);
  build();
  ASSERT_EQ(yard->getRowCount(), 5);
  struct Case {
    int row;
    std::string price;
    float nameSize;
  } cases[] = {{0, "Purchased", 13},
               {1, "150", 13},
               {2, "Purchased", 13},
               {3, "Purchased", 10},
               {4, "Purchased", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(price(c.row), c.price);
    EXPECT_EQ(marked(c.row), c.row == 3);
    // Index 0 is the top row.
    EXPECT_FLOAT_EQ(row(c.row)->getPositionY(), (4 - c.row) * 70.0f);
    // Without this flag a row with no name label would pass, since the size check runs only on a
    // match.
    bool found = false;
    for (Node* child : row(c.row)->getChildren()) {
      auto* label = dynamic_cast<Label*>(child);
      if (label && label->getString() == stage->ships()[c.row].name) {
        EXPECT_FLOAT_EQ(label->getFontSize(), c.nameSize);
        found = true;
      }
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(yard->getMoneyLabel()->getString(), "0");
}

// A price equal to the bank is covered: 500 buys the ship at 500 and leaves 0, while 499 leaves
// bank, equipped ship and ownership as they were and opens a second box. An owned ship is equipped
// without payment, even with an empty bank.
TEST_F(ShipYard, BuyingSpendsTheBankOnlyWhenItCovers) {
  struct Case {
    int bank;
    int index;
    bool owned;   // before the tap
    bool bought;  // equipped and owned after the confirm
    int left;
    const char* asks;
  } cases[] = {
      {500, 2, false, true, 0, "Do you want to buy this ship?"},
      {499, 2, false, false, 499, "Do you want to buy this ship?"},
      {0, 0, true, true, 0, "Do you want to equip this ship?"},
      {100, 3, true, true, 100, "Do you want to equip this ship?"},
      {10, 1, false, true, 0, "Do you want to buy this ship?"},  // 10.9 costs 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    // A fresh stage for each case keeps purchases apart: the 499 case expects ship 2 not to be
    // owned, although the 500 case has just bought it.
    SetUp();
    stage->ships()[1].price = 10.9f;
    stage->ships()[2].price = 500;
    Settings::instance().setInt("mKey", c.bank);
    // No case taps ship 4, so the mark must leave it when the tap succeeds and stay on it when the
    // money falls short.
    Settings::instance().setInt("sIndex", 4);
    if (c.owned) Settings::instance().setBool("sU:" + std::to_string(c.index), true);
    build();
    // The box, its preview and its texts were loaded with the yard: the taps load nothing.
    const LoadCounts loads = LoadCounters::counts();
    tapRow(c.index);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(yard->getPendingShipIndex(), c.index);
    const std::string& message = box()->getMessage();
    // The last occurrence must start exactly the question's length before the end, so the message
    // ends with the question; the next check ties its beginning to the ship's name.
    EXPECT_EQ(message.rfind(c.asks), message.size() - std::string(c.asks).size());
    EXPECT_EQ(message.find(stage->ships()[c.index].name + ":\n"), 0u);
    confirm();
    EXPECT_EQ(LoadCounters::counts().total() - loads.total(), 0u) << "loads at the taps";
    Settings& settings = Settings::instance();
    // The default of -1 is no expected value, so a missing key cannot pass for a bank of 0.
    EXPECT_EQ(settings.getInt("mKey", -1), c.left);
    EXPECT_EQ(settings.getInt("sIndex", -1), c.bought ? c.index : 4);
    EXPECT_EQ(settings.getBool("sU:" + std::to_string(c.index), false), c.bought);
    EXPECT_EQ(marked(c.index), c.bought);
    EXPECT_EQ(marked(4), !c.bought);
    EXPECT_EQ(yard->getMoneyLabel()->getString(), std::to_string(c.left));
    QMAlertView* after = box();
    if (c.bought) {
      EXPECT_EQ(after, nullptr);
    } else {
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(after->getMessage(), "Money is not enough");
    }
  }
}

TEST_F(ShipYard, TheShipsMessageGivesItsSpeedAndHearts) {
  build();
  EXPECT_EQ(QMShop::shipMessage(2, false), stage->ships()[2].name + ":\nSpeed x" +
                                               formatString("%.1f", stage->ships()[2].speedFactor) +
                                               "\nHP x" + std::to_string(stage->ships()[2].hp) +
                                               "\n\nDo you want to buy this ship?");
  // An index of 9 must give an empty text rather than a message.
  EXPECT_EQ(QMShop::shipMessage(9, true), "");
}

// Moves the list by an offset and calls the row's handler directly, so the handler itself has to
// refuse a row outside the window. Rows are 70 apart: at -80 the list moves up, row 0 goes under
// the header and row 1 stands 10 above row 0's old place. At 100 it moves down, row 4 leaves at
// the bottom and row 3 stands 30 below row 4's old place.
TEST_F(ShipYard, RowsUnderTheHeaderOrBelowTheWindowIgnoreTaps) {
  build();
  ScrollView* list = yard->getList();
  // The content offset at which the top row is fully scrolled into view; it is negative once the
  // rows are taller than the view.
  const float top = list->getViewSize().height - yard->getRowCount() * 70.0f;
  struct Case {
    float offset;  // from the top of the list
    int row;
    bool opens;
  } cases[] = {{0, 0, true}, {-80, 0, false}, {-80, 1, true}, {100, 4, false}, {100, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    list->setContentOffset(Vec2(0, top - c.offset));
    Node* body = row(c.row)->getChildByTag(1);
    const float y = row(c.row)->convertToWorldSpace(body->getPosition()).y;
    yard->shopItemSelectButtonTapped(body, ButtonEvent::UpInside);
    // The window runs from 60 to 468 with both ends included. This checks that the case's offset
    // really puts the row where the table says, apart from what the handler does.
    const bool inside = y <= 568 - 100 && y >= 60;
    EXPECT_EQ(inside, c.opens) << y;
    EXPECT_EQ(box() != nullptr, c.opens);
    // Closed without animation so that the next case's box() cannot find this one.
    if (QMAlertView* b = box()) b->dismissWithAnimation(false);
    stage->step();
  }
}

TEST_F(ShipYard, BackBuildsAPlaySceneWithTheEquippedShip) {
  // The hearts must come from the catalogue entry of the equipped ship, so the entry is changed
  // before the yard and the play scene are built.
  stage->ships()[3].hp = 3;
  Settings::instance().setInt("sIndex", 3);
  Settings::instance().setInt("mKey", 77);
  build();
  yard->goBack(nullptr, ButtonEvent::UpInside);
  stage->advance(0.5);
  CorsairMain* game = stage->waitFor<CorsairMain>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getHearts(), 3);
  EXPECT_FLOAT_EQ(game->getMaxSpeed(), 90 * stage->ships()[3].speedFactor);
}

// Uses a stage of its own because the fixture's stage is always made in English.
TEST(ShipYardChinese, TheLogoAndTextsAreChinese) {
  CorsairStage stage(Platform::Android, "zh-Hans");
  ASSERT_TRUE(stage.ok());
  stage.run(QMShop::createScene());
  auto* yard = stage.top<QMShop>();
  ASSERT_NE(yard, nullptr);
  stage.step();
  Node* shop = yard->getChildAt(0);
  EXPECT_EQ(shop->getChildByTag(66), nullptr);
  bool cnLogo = false;
  // The Chinese logo is recognised by its width of 160; the flag stays set once one child matches.
  for (Node* child : shop->getChildren())
    if (auto* s = dynamic_cast<Sprite*>(child)) cnLogo |= s->getContentSize().width == 160;
  EXPECT_TRUE(cnLogo);
  auto* price = dynamic_cast<Label*>(yard->getShipRows()[0]->getChildByTag(3));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->getString(), "已拥有");
  EXPECT_FALSE(stage.loggedLine("missing"));
}
