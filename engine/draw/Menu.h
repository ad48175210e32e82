#pragma once
// A group of menu items that takes touches one by one, by scene-graph priority, and swallows
// the touches it claims: an item shows its selected image while pressed and is activated when
// the touch is released on it. A new menu stands at the centre of the window, and its colour and
// opacity cascade to its items (a menu fades in and out with them).
#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/scene/TouchNode.h"

namespace engine {

class Menu : public TouchNode {
 public:
  // Items are added as children at their own positions (menu space, origin at the menu's
  // position). Autoreleased.
  static Menu* create();
  static Menu* create(std::initializer_list<MenuItemImage*> items);
  static Menu* createWithItems(const std::vector<MenuItemImage*>& items);
  Menu();
  ~Menu() override;

  void addItem(MenuItemImage* item) { addChild(item); }
  // A disabled menu claims no touches.
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }

  // Lays the items out in a column (top to bottom) or a row (left to right) centred on the
  // menu's origin, with padding points between them.
  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);

  // The enabled, visible item under a point in world space, or null.
  MenuItemImage* itemAt(const Vec2& world);
  MenuItemImage* getSelectedItem() const { return selectedItem; }

  void onExit() override;

 private:
  bool touchBegan(Touch* t) override;
  void touchMoved(Touch* t) override;
  void touchEnded(Touch* t) override;
  void touchCancelled(Touch* t) override;

  bool enabled = true;
  MenuItemImage* selectedItem = nullptr;  // a child while set
};

}  // namespace engine
