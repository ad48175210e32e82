#pragma once
// Loading and placing helpers for the Corsair scenes: a missing picture or scene file is logged
// and replaced by an empty node, so a broken install draws less instead of crashing.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace engine {
class AnimationManager;
}

class CorsairArt {
 public:
  // The picture, or an empty sprite when it cannot be loaded.
  static engine::Sprite* sprite(const std::string& file);
  // The root of a scene file read through the shared library with the owner, or an empty node.
  static engine::Node* sceneFile(const std::string& file, engine::Node* owner);
  // The animation manager of a scene file's root; null for a node that has none.
  static engine::AnimationManager* animation(engine::Node* root);
  // Runs the named timeline of a scene file's root when it has one.
  static void runTimeline(engine::Node* root, const std::string& name);
  // The button on a picture, bound to the handler for a touch that ends inside it.
  static engine::Button* button(const std::string& picture, engine::Button::Handler handler);

  // The visible area: its right, top and bottom edges and centre.
  static float rightX();
  static float topY();
  static float bottomY();
  static engine::Vec2 center();

  // True on a device whose language is Chinese.
  static bool chinese();
  // "yh.ttf" on a Chinese device, "ws.ttf" elsewhere.
  static std::string font();
};
