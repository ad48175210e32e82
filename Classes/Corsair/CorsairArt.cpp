/*
 * Loads pictures and scene files for the Corsair scenes and works out places on the visible
 * screen. The loaders log a failure and hand back an empty node, so callers can position and add
 * the result without a null check. Timelines go through the manager stored as the root's user
 * object.
 */
#include "Corsair/CorsairArt.h"

#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* CorsairArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR("corsair", "missing picture %s", file.c_str());
  return Sprite::create();
}

Node* CorsairArt::sceneFile(const std::string& file, Node* owner) {
  // The reader is held only for this call; the tree it returns must be kept by a parent.
  RefPtr<SceneReader> reader = SceneReader::create(LoaderLibrary::shared());
  Node* root = reader ? reader->readNodeGraph(file, owner) : nullptr;
  if (root) return root;
  ELOG_ERROR("corsair", "scene file %s gave no tree", file.c_str());
  return Node::create();
}

AnimationManager* CorsairArt::animation(Node* root) {
  return root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
}

void CorsairArt::runTimeline(Node* root, const std::string& name) {
  AnimationManager* anim = animation(root);
  // A null root, a root without a manager and an unknown name are passed over silently.
  if (anim && anim->hasTimeline(name)) anim->runTimeline(name);
}

Button* CorsairArt::button(const std::string& picture, Button::Handler handler) {
  Button* b = Button::create(picture);
  b->addHandler(ButtonEvent::UpInside, std::move(handler));
  return b;
}

float CorsairArt::rightX() {
  Stage& stage = Stage::instance();
  // The visible area may not start at zero, so its origin is added to the width.
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float CorsairArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

float CorsairArt::bottomY() { return Stage::instance().getVisibleOrigin().y; }

Vec2 CorsairArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}

// The first two letters decide, so "zh", "zh-CN" and "zh-TW" match.
bool CorsairArt::chinese() { return Device::language().compare(0, 2, "zh") == 0; }

std::string CorsairArt::font() { return chinese() ? "yh.ttf" : "ws.ttf"; }
