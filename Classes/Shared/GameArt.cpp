/*
 * Wraps the engine's loaders so that callers get a usable node even when a file is missing. The
 * instance methods log under the game's tag and substitute an empty object, while tryScene hands
 * back null for callers that want to decide themselves. Timelines are reached through the manager
 * that animation finds on a scene file's root.
 */
#include "Shared/GameArt.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"

using namespace engine;

Sprite* GameArt::sprite(const std::string& file) const {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR(tag, "missing picture %s", file.c_str());
  return Sprite::create();
}

ParticleSystem* GameArt::particles(const std::string& file) const {
  if (ParticleSystem* p = ParticleSystem::create(file)) return p;
  ELOG_ERROR(tag, "missing particle file %s", file.c_str());
  ParticleConfig quiet;
  quiet.emissionRate = 0;
  quiet.duration = 0;
  return ParticleSystem::createWithConfig(quiet);
}

Node* GameArt::tryScene(const std::string& file, Node* owner, LoaderLibrary* library) {
  RefPtr<SceneReader> reader = SceneReader::create(library);
  return reader ? reader->readNodeGraph(file, owner) : nullptr;
}

Node* GameArt::sceneFile(const std::string& file, Node* owner, LoaderLibrary* library) const {
  if (Node* root = tryScene(file, owner, library)) return root;
  ELOG_ERROR(tag, "scene file %s gave no tree", file.c_str());
  return Node::create();
}

AnimationManager* GameArt::animation(Node* root) {
  // The manager is looked up as the root's user object, so replacing that object cuts the root off
  // from its timelines.
  return root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
}

bool GameArt::runTimeline(Node* root, const std::string& name) const {
  // A null root, a root without a manager and an unknown name all take the logged path below.
  AnimationManager* anim = animation(root);
  if (anim && anim->hasTimeline(name)) return anim->runTimeline(name);
  ELOG_ERROR(tag, "no timeline \"%s\" to run", name.c_str());
  return false;
}
