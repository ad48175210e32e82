/*
 * Builds the root node of a tree, sized in init() from the stage's visible size, so that size must
 * be known before either factory runs.
 */
#include "engine/scene/Scene.h"

#include "engine/stage/Stage.h"

namespace engine {

Scene* Scene::create() {
  Scene* s = new Scene();
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scene* Scene::createWithPhysics() {
  Scene* s = create();
  if (s) s->physicsWorld = true;
  return s;
}

bool Scene::init() {
  setIgnoreAnchorForPosition(true);
  setAnchor(Vec2(0.5f, 0.5f));
  setContentSize(Stage::instance().getVisibleSize());
  return true;
}

}  // namespace engine
