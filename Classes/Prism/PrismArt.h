#pragma once
// Loading helpers for the Prism scenes: a missing picture, particle file or scene file is logged
// and replaced by an empty node of the same use, so a broken install draws less instead of
// crashing. Also the visible-area anchors the layouts use.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace engine {
class LoaderLibrary;
}

class PrismArt {
 public:
  // The picture, or an empty sprite when it cannot be loaded.
  static engine::Sprite* sprite(const std::string& file);
  // The particle system of the file, or one that emits nothing when the file is unusable.
  static engine::ParticleSystem* particles(const std::string& file);
  // The root of a scene file read through the library with the owner, or an empty node.
  static engine::Node* sceneFile(const std::string& file, engine::LoaderLibrary* library,
                                 engine::Node* owner);
  // Runs a timeline of a scene file's root; false (logged) when it has none of that name.
  static bool runTimeline(engine::Node* root, const std::string& name);
  // The visible area: its right edge, top edge, centre and size.
  static float rightX();
  static float topY();
  static engine::Vec2 center();
  static engine::Size visibleSize();
};
