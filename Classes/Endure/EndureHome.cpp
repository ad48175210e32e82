#include "Endure/EndureHome.h"

#include <new>

#include "Endure/EndureGame.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/Mission.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr const char* kTag = "endure";

Scene* EndureHome::createScene() {
  Scene* scene = Scene::create();
  if (EndureHome* layer = create()) scene->addChild(layer);
  return scene;
}

EndureHome* EndureHome::create() {
  EndureHome* layer = new (std::nothrow) EndureHome();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool EndureHome::init() {
  if (!Layer::init()) return false;
  // The play scene's full-screen background, the one picture of its own it decodes: on the
  // decoders' threads now, not in the frame of the tap. The rest of what that scene preloads
  // (sounds, scene files, its panel and their glyphs) is made now too: the tap only builds nodes.
  preloaded = ScenePreload::create();
  preloaded->addPicture("ms_bg.png");
  EndureGame::preload(preloaded.get());
  initData();
  return true;
}

void EndureHome::initData() {
  startButton = Button::create("cr_button_shop.png", "", "ws.ttf", 0);
  startButton->setPosition(VisibleArea::center());
  startButton->addHandler(ButtonEvent::UpInside, memberHandler(this, &EndureHome::startGameTapped));
  addChild(startButton);
}

void EndureHome::onEnter() {
  Layer::onEnter();
  CustomListener* missions =
      CustomListener::create(CustomEvents::kMissionCompleted, [](CustomEvent& event) {
        const auto* sent = static_cast<const Mission*>(event.getUserData());
        if (!sent) {
          ELOG_ERROR(kTag, "missionCompleted without a mission");
          return;
        }
        const Mission mission = *sent;
        ELOG(kTag, "completed event! %s", mission.description.c_str());
      });
  EventDispatcher::instance().addListener(missions, this);
  QMHelper::getInstance()->setCountOfThings(CounterKeys::kFirstEnter, 1);
}

void EndureHome::onExit() { Layer::onExit(); }

void EndureHome::update(float) {}
bool EndureHome::onTouchBegan(Touch*) { return false; }
void EndureHome::onTouchMoved(Touch*) {}
void EndureHome::onTouchEnded(Touch*) {}

void EndureHome::startGameTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(EndureGame::createScene(), 0.3f);
}
