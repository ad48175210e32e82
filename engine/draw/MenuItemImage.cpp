/*
 * Keeps up to three sprites as children and shows one of them according to the enabled and pressed
 * flags. Every change of image or flag ends in the same refresh, which works out the visible
 * sprite from scratch. The normal image also sets the item's size, so the area a menu tests for
 * touches stays the same whichever image is showing.
 */
#include "engine/draw/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/draw/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
  auto* item = new MenuItemImage();
  // Done before loading, so the early return on failure leaves the item to the autorelease pool.
  item->autorelease();
  if (!item->setNormalImage(normalImage)) return nullptr;
  if (!selectedImage.empty()) item->setSelectedImage(selectedImage);
  if (!disabledImage.empty()) item->setDisabledImage(disabledImage);
  item->callback = std::move(callback);
  return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
  return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage::MenuItemImage() {
  Node::setAnchor(Vec2(0.5f, 0.5f));
  setCascadeOpacity(true);
  setCascadeColor(true);
}
MenuItemImage::~MenuItemImage() = default;

bool MenuItemImage::replace(Sprite*& slot, const std::string& file, const char* which) {
  // The new sprite is loaded before the old one is removed, so a failed load changes nothing.
  Sprite* s = Sprite::create(file);
  if (!s) {
    ELOG_ERROR("menu", "menu item %s image cannot be loaded: %s", which, file.c_str());
    return false;
  }
  if (slot) removeChild(slot);
  slot = s;
  s->setAnchor(Vec2::ZERO);
  s->setPosition(Vec2::ZERO);
  addChild(s);
  refresh();
  return true;
}

bool MenuItemImage::setNormalImage(const std::string& file) {
  if (!replace(normal, file, "normal")) return false;
  setContentSize(normal->getContentSize());
  return true;
}
bool MenuItemImage::setSelectedImage(const std::string& file) {
  return replace(selected, file, "selected");
}
bool MenuItemImage::setDisabledImage(const std::string& file) {
  return replace(disabled, file, "disabled");
}

void MenuItemImage::refresh() {
  Sprite* shown = normal;
  // A state without an image of its own falls back to the normal one.
  if (!enabled && disabled)
    shown = disabled;
  else if (enabled && selectedState && selected)
    shown = selected;
  for (Sprite* s : {normal, selected, disabled})
    if (s) s->setVisible(s == shown);
}

void MenuItemImage::setEnabled(bool on) {
  enabled = on;
  // Disabling ends a press, so an item enabled again comes back in its normal look.
  if (!on) selectedState = false;
  refresh();
}

void MenuItemImage::select() {
  if (!enabled) return;
  selectedState = true;
  refresh();
}

void MenuItemImage::unselect() {
  selectedState = false;
  refresh();
}

void MenuItemImage::activate() {
  if (!enabled || !callback) return;
  RefPtr<MenuItemImage> keep(this);  // the callback may remove the menu
  // A copy is run, so a callback that sets another one on this item doesn't destroy the function
  // being executed.
  Callback cb = callback;
  cb(this);
}

}  // namespace engine
