#pragma once
// Loading helpers for the Nebula scenes: a missing picture or scene file is logged and replaced
// by an empty node, so a broken install draws less instead of crashing. Also the visible-area
// anchors the layouts use.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class NebulaArt {
 public:
  // The picture, or an empty sprite when it cannot be loaded.
  static engine::Sprite* sprite(const std::string& file);
  // The root of a scene file read with the shared loader library, no binding, the owner given;
  // an empty node when the file gives no tree.
  static engine::Node* sceneFile(const std::string& file, engine::Node* owner);
  // The visible area: its right edge, top edge and centre.
  static float rightX();
  static float topY();
  static engine::Vec2 center();
};
