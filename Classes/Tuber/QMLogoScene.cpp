/*
 * Shows the logo in the middle of the visible area until a one-shot timer of kShowSeconds swaps
 * the running scene for the Tuber home scene.
 */
#include "Tuber/QMLogoScene.h"

#include <new>

#include "Shared/GameArt.h"
#include "Shared/VisibleArea.h"
#include "Tuber/TuberMain.h"
#include "engine/base/Log.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("tuber");

Scene* QMLogoScene::createScene() {
  Scene* scene = Scene::create();
  if (QMLogoScene* layer = create()) scene->addChild(layer);
  return scene;
}

QMLogoScene* QMLogoScene::create() {
  QMLogoScene* layer = new (std::nothrow) QMLogoScene();
  // Autorelease follows only a successful init, so a failed layer is deleted here once and has no
  // second owner.
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool QMLogoScene::init() {
  if (!Layer::init()) return false;
  Sprite* logo = art.sprite("logo.png");
  logo->setPosition(VisibleArea::center());
  addChild(logo);
  scheduleOnce(
      "logoEnd", [this](float dt) { logoEnd(dt); }, kShowSeconds);
  return true;
}

// No work per step and no touch taken: the timer set in init is what moves the scene on.
void QMLogoScene::update(float) {}
bool QMLogoScene::onTouchBegan(Touch*) { return false; }
void QMLogoScene::onTouchMoved(Touch*) {}

void QMLogoScene::logoEnd(float) { Stage::instance().replaceScene(TuberMain::createScene()); }

void QMLogoScene::menuCloseCallback(Ref*) {
  ELOG(TuberMain::kTag, "closing");
  Stage::instance().stopLoop();
}
