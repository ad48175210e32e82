#pragma once
// Loading helpers and screen anchors for the Circle scenes: a missing picture or scene file is
// logged and replaced by an empty node, so a broken install draws less instead of crashing.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class CircleArt {
 public:
  static engine::Sprite* sprite(const std::string& file);
  // The root of a scene file read with the shared loader library, or an empty node.
  static engine::Node* sceneFile(const std::string& file);
  // The same, null when the file gives no tree.
  static engine::Node* tryScene(const std::string& file);
  static float rightX();
  static float topY();
  static engine::Vec2 center();
};
