#pragma once
// A menu entry drawn with images: normal, selected (while pressed) and disabled. Its colour and
// opacity cascade to the images.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class MenuItemImage : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  // Image files go through the texture cache; "" leaves that state showing the normal image.
  // Autoreleased; null (logged) when the normal image cannot be loaded.
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, Callback callback = nullptr);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               Callback callback = nullptr);
  MenuItemImage();
  ~MenuItemImage() override;

  void setCallback(Callback cb) { callback = std::move(cb); }
  // A disabled item shows its disabled image and is not activated.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled; }
  bool isSelected() const { return selectedState; }

  // Replace one image; false (logged) when the file cannot be loaded, keeping the old one.
  bool setNormalImage(const std::string& file);
  bool setSelectedImage(const std::string& file);
  bool setDisabledImage(const std::string& file);
  Sprite* getNormalImage() const { return normal; }
  Sprite* getSelectedImage() const { return selected; }
  Sprite* getDisabledImage() const { return disabled; }

  // Pressed and released (the menu calls these).
  virtual void select();
  virtual void unselect();
  // Runs the callback with this item as the sender, when enabled.
  virtual void activate();

  // The touch area in the parent's space.
  Rect getTouchRect() const { return getBoundingBox(); }

 private:
  bool replace(Sprite*& slot, const std::string& file, const char* which);
  void refresh();

  Sprite* normal = nullptr;
  Sprite* selected = nullptr;
  Sprite* disabled = nullptr;
  Callback callback;
  bool enabled = true;
  bool selectedState = false;
};

}  // namespace engine
