/*
 * Wraps the engine's picture and scene-file loading and works out screen anchors. sprite and
 * sceneFile hand back a replacement node when a load gives null, while tryScene leaves that null
 * for its caller to handle. The anchors are computed from the stage's visible area at each call.
 */
#include "Circle/CircleArt.h"

#include "engine/base/Log.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* CircleArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR("circle", "missing picture %s", file.c_str());
  return Sprite::create();
}

Node* CircleArt::tryScene(const std::string& file) {
  RefPtr<SceneReader> reader = SceneReader::create(LoaderLibrary::shared());
  return reader ? reader->readNodeGraph(file, nullptr) : nullptr;
}

Node* CircleArt::sceneFile(const std::string& file) {
  if (Node* root = tryScene(file)) return root;
  ELOG_ERROR("circle", "scene file %s gave no tree", file.c_str());
  return Node::create();
}

float CircleArt::rightX() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float CircleArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Vec2 CircleArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  // An origin of (0, 40) and a size of 320 by 400 give (160, 240).
  return {o.x + s.width / 2, o.y + s.height / 2};
}
