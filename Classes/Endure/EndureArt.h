#pragma once
// Loading helpers and the visible-area anchors for the Endure scenes. A missing picture or scene
// file is logged with its name and replaced by an empty node, so a broken install draws less
// instead of crashing.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class EndureArt {
 public:
  static constexpr const char* kTag = "endure";

  // The picture, or an empty sprite when it cannot be loaded.
  static engine::Sprite* sprite(const std::string& file);
  // The root of a scene file read with a new default loader library, or an empty node.
  static engine::Node* sceneFile(const std::string& file);
  // Runs the named timeline of a scene-file root; logged when the root has none of that name.
  static void runTimeline(engine::Node* root, const std::string& name);

  static float rightX();
  static float topY();
  static engine::Vec2 center();
};
