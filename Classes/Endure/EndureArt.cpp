#include "Endure/EndureArt.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* EndureArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR(kTag, "missing picture %s", file.c_str());
  return Sprite::create();
}

Node* EndureArt::sceneFile(const std::string& file) {
  RefPtr<LoaderLibrary> library(LoaderLibrary::createDefault());
  RefPtr<SceneReader> reader = SceneReader::create(library.get());
  Node* root = reader ? reader->readNodeGraph(file, nullptr) : nullptr;
  if (root) return root;
  ELOG_ERROR(kTag, "scene file %s gave no tree", file.c_str());
  return Node::create();
}

void EndureArt::runTimeline(Node* root, const std::string& name) {
  auto* anim = root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
  if (anim && anim->hasTimeline(name)) {
    anim->runTimeline(name);
    return;
  }
  ELOG_ERROR(kTag, "scene file has no timeline \"%s\"", name.c_str());
}

float EndureArt::rightX() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float EndureArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Vec2 EndureArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}
