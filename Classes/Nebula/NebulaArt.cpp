/*
 * Tries the engine's loader first and falls back to a fresh node after logging, so callers can
 * place and add the result without a check; the anchors are read from the stage at every call.
 */
#include "Nebula/NebulaArt.h"

#include "engine/base/Log.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* NebulaArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR("nebula", "missing picture %s", file.c_str());
  return Sprite::create();
}

Node* NebulaArt::sceneFile(const std::string& file, Node* owner) {
  RefPtr<SceneReader> reader = SceneReader::create(LoaderLibrary::shared());
  Node* root = reader ? reader->readNodeGraph(file, owner) : nullptr;
  if (root) return root;
  ELOG_ERROR("nebula", "scene file %s gave no tree", file.c_str());
  return Node::create();
}

float NebulaArt::rightX() {
  Stage& stage = Stage::instance();
  // The visible area need not begin at 0: with origin 20 and width 320 the right edge is 340.
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float NebulaArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Vec2 NebulaArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}
