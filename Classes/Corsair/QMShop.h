#pragma once
// The Corsair ship yard: every ship of the catalogue in a scrolling list with its picture, name
// and price ("Purchased" once owned or free) and a mark on the equipped one. A row opens a
// message box with the ship's speed, hearts and preview; the player equips an owned ship or buys
// one with the coin bank "mKey". The back button returns to a new play scene.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

class QMShop : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Built and autoreleased; null when building fails.
  static QMShop* create();
  bool init() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;

  void updateSelectingIndexAndPurchasingStatus();
  void updateMyMoneyLabel();
  void goBack(engine::Ref* sender, engine::ButtonEvent event);
  void shopItemSelectButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void confirmEquipShip(engine::Ref* sender);
  void confirmBuyShip(engine::Ref* sender);
  void menuCloseCallback(engine::Ref* sender);

  // The whole-coin price of a catalogue price: cut towards zero; below zero counts as free.
  static int wholePrice(float price);
  // The message the box shows for a ship.
  static std::string shipMessage(int index, bool owned);

  static constexpr float kRowHeight = 70;
  static constexpr int kMarkTag = 111;

  int getRowCount() const { return rowCount; }
  int getPendingShipIndex() const { return pendingShipIndex; }
  engine::Label* getMoneyLabel() const { return moneyLabel; }
  const std::vector<engine::Node*>& getShipRows() const { return shipRows; }
  engine::ScrollView* getList() const { return list; }

 private:
  int rowCount = 0;
  engine::Label* moneyLabel = nullptr;
  int pendingShipIndex = 0;
  std::vector<engine::Node*> shipRows;
  engine::ScrollView* list = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};
