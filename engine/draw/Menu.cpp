/*
 * Tracks which item a touch is pressing and activates it on release. A touch that begins on an
 * item selects it, moves shift the selection to whatever item lies underneath, and the end or a
 * cancel clears it. One hit test serves all these steps, so hidden and disabled items are passed
 * over throughout. The align methods only set positions, once per call, so they need calling again
 * after items change.
 */
#include "engine/draw/Menu.h"

#include <algorithm>

#include "engine/event/Touch.h"
#include "engine/stage/Stage.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
  return createWithItems(std::vector<MenuItemImage*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItemImage*>& items) {
  auto* m = new Menu();
  for (MenuItemImage* item : items)
    if (item) m->addChild(item);
  m->autorelease();
  return m;
}

Menu::Menu() {
  Size win = Stage::instance().getWinSize();
  setPosition(win.width / 2, win.height / 2);
  setCascadeOpacity(true);
  setCascadeColor(true);
}
Menu::~Menu() = default;

void Menu::onExit() {
  // Leaving in the middle of a press puts the item back to its unpressed look and drops the
  // pointer to it.
  if (selectedItem) selectedItem->unselect();
  selectedItem = nullptr;
  TouchNode::onExit();
}

MenuItemImage* Menu::itemAt(const Vec2& world) {
  // Topmost first, in drawing order.
  const std::vector<Node*>& items = getChildren();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // The point is tested in the item's own space, so its scale and rotation count.
    Vec2 p = item->convertToNodeSpace(world);
    const Size& s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(p)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* t) {
  // While an item is pressed a second touch is refused, so it can't take over the selection.
  if (!enabled || selectedItem || !isVisibleInTree()) return false;
  MenuItemImage* item = itemAt(t->getLocation());
  if (!item) return false;
  selectedItem = item;
  item->select();
  return true;
}

void Menu::touchMoved(Touch* t) {
  MenuItemImage* item = itemAt(t->getLocation());
  if (item == selectedItem) return;
  if (selectedItem) selectedItem->unselect();
  selectedItem = item;
  if (item) item->select();
}

void Menu::touchEnded(Touch* t) {
  MenuItemImage* item = itemAt(t->getLocation());
  MenuItemImage* was = selectedItem;
  // Cleared before the callback runs, so if that removes the menu, onExit finds no selection left
  // to undo.
  selectedItem = nullptr;
  if (!was) return;
  RefPtr<Menu> keep(this);  // the callback may remove the menu
  RefPtr<MenuItemImage> keepItem(was);
  was->unselect();
  if (item == was) was->activate();
}

void Menu::touchCancelled(Touch* t) {
  (void)t;
  if (selectedItem) selectedItem->unselect();
  selectedItem = nullptr;
}

void Menu::alignItemsVertically(float padding) {
  float total = 0;
  size_t n = 0;
  for (Node* c : getChildren()) {
    total += c->getContentSize().height * c->getScaleY();
    ++n;
  }
  if (n == 0) return;
  // Two items 40 high with padding 10 total 90: y starts at 45, and the centres land at 25 and
  // -25. The early return above keeps n - 1 from wrapping round at zero.
  total += padding * (n - 1);
  float y = total / 2;
  for (Node* c : getChildren()) {
    float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  float total = 0;
  size_t n = 0;
  for (Node* c : getChildren()) {
    total += c->getContentSize().width * c->getScaleX();
    ++n;
  }
  if (n == 0) return;
  total += padding * (n - 1);
  float x = -total / 2;
  for (Node* c : getChildren()) {
    float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

}  // namespace engine
