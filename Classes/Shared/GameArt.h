#pragma once
// Loading a game's pictures, particle files and scene files. What cannot be loaded is logged
// under the game's tag with its name and stands in as an empty node of the same use, so a
// broken install draws less instead of crashing. Each game keeps one, made with its tag:
//   constexpr GameArt art("circle");
#include <string>

#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {
class AnimationManager;
class LoaderLibrary;
}  // namespace engine

class GameArt {
 public:
  explicit constexpr GameArt(const char* gameTag) : tag(gameTag) {}

  const char* getTag() const { return tag; }

  // The picture, or an empty sprite.
  engine::Sprite* sprite(const std::string& file) const;
  // The particle system of the file, or a stopped one that emits nothing.
  engine::ParticleSystem* particles(const std::string& file) const;
  // The root of a scene file read through the library (null: the shared one), or an empty node.
  engine::Node* sceneFile(const std::string& file, engine::Node* owner = nullptr,
                          engine::LoaderLibrary* library = nullptr) const;
  // The same, but null (the reader logs why) when the file gives no tree.
  static engine::Node* tryScene(const std::string& file, engine::Node* owner = nullptr,
                                engine::LoaderLibrary* library = nullptr);
  // Runs the named timeline of a scene file's root; false, logged, when it has none of that name.
  bool runTimeline(engine::Node* root, const std::string& name) const;
  // The animation manager of a scene file's root; null for a node that has none.
  static engine::AnimationManager* animation(engine::Node* root);

 private:
  const char* tag;
};
