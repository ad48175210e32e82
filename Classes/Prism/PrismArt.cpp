/*
 * Loads pictures, particles and scene files for the Prism scenes and works out points of the
 * visible area. Each loader logs a failure and returns an empty replacement, so callers can go on
 * with the result.
 */
#include "Prism/PrismArt.h"

#include "engine/base/Log.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* PrismArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR("prism", "missing picture %s", file.c_str());
  return Sprite::create();
}

ParticleSystem* PrismArt::particles(const std::string& file) {
  if (ParticleSystem* p = ParticleSystem::create(file)) return p;
  ELOG_ERROR("prism", "missing particle file %s", file.c_str());
  // With no emission and no duration the system exists but shows nothing.
  ParticleConfig quiet;
  quiet.emissionRate = 0;
  quiet.duration = 0;
  return ParticleSystem::createWithConfig(quiet);
}

Node* PrismArt::sceneFile(const std::string& file, LoaderLibrary* library, Node* owner) {
  // The reader is held just for this call, and a null reader is treated like a file that gave no
  // tree.
  RefPtr<SceneReader> reader = SceneReader::create(library);
  Node* root = reader ? reader->readNodeGraph(file, owner) : nullptr;
  if (root) return root;
  ELOG_ERROR("prism", "scene file %s gave no tree", file.c_str());
  return Node::create();
}

bool PrismArt::runTimeline(Node* root, const std::string& name) {
  // The scene file's animation manager travels as the root's user object; a null root or another
  // kind of object ends in the logged failure.
  auto* anim = root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
  if (anim && anim->runTimeline(name)) return true;
  ELOG_ERROR("prism", "no timeline \"%s\" to run", name.c_str());
  return false;
}

float PrismArt::rightX() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float PrismArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Vec2 PrismArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}

Size PrismArt::visibleSize() { return Stage::instance().getVisibleSize(); }
