#pragma once
// Loading helpers for the Hover scenes: a missing picture or scene file is logged by the engine
// and replaced by an empty node, so a broken install draws less instead of crashing.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {
class LoaderLibrary;
}

class HoverArt {
 public:
  // The picture, or an empty sprite when it cannot be loaded.
  static engine::Sprite* sprite(const std::string& file);
  // The root of a scene file read through the library with the owner, or an empty node.
  static engine::Node* sceneFile(const std::string& file, engine::LoaderLibrary* library,
                                 engine::Node* owner);
  // The visible area: its right edge, top edge and centre.
  static float rightX();
  static float topY();
  static engine::Vec2 center();
};
