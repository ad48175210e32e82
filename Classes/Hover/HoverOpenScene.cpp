/*
 * Builds the title screen and turns its buttons into a scene change or messages over the bridge.
 * init first preloads for the play scene, then initData adds the backdrop, floor, logo, buttons,
 * hammer row and flyer; from there actions do the moving, as update is empty. The banner follows
 * the layer's time on stage: onEnter asks for it and onExit sends it away.
 */
#include "Hover/HoverOpenScene.h"

#include <new>

#include "Hover/HoverBackdrop.h"
#include "Hover/HoverGameScene.h"
#include "Hover/HoverHammer.h"
#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("hover");

namespace {

Action* bobbing() {
  // The two moves cancel out, up 10 and down 10, so the 2 s loop does not drift from where it
  // began.
  return RepeatForever::create(
      Sequence::create({MoveBy::create(1, Vec2(0, 10)), MoveBy::create(1, Vec2(0, -10))}));
}

}  // namespace

Scene* HoverOpenScene::createScene() {
  Scene* scene = Scene::create();
  if (HoverOpenScene* layer = create()) scene->addChild(layer);
  return scene;
}

HoverOpenScene* HoverOpenScene::create() {
  HoverOpenScene* layer = new (std::nothrow) HoverOpenScene();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

HoverOpenScene* HoverOpenScene::create(const std::string&) {
  HoverOpenScene* layer = new (std::nothrow) HoverOpenScene();
  // Layer::init is named in full to pass by this class's init, so nothing is preloaded and the
  // three button pointers stay null.
  if (layer && layer->Layer::init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool HoverOpenScene::init() {
  if (!Layer::init()) return false;
  // What the play scene preloads is made with the title, so the Play tap only builds its nodes.
  preloaded = ScenePreload::create();
  HoverGameScene::preload(preloaded.get());
  initData();
  return true;
}

void HoverOpenScene::initData() {
  const Vec2 c = VisibleArea::center();

  addChild(HoverBackdrop::create(), 0);

  Sprite* floor = art.sprite("hover_floor.png");
  const Size floorSize = floor->getContentSize();
  // With this offset the floor's lowest 100 points lie below y = 0.
  floor->setPosition(c.x, floorSize.height / 2 - 100);
  addChild(floor, 0);
  Sprite* building = art.sprite("hover_building.png");
  // In the floor's own space, since the building is its child: its foot rests on the floor's top
  // edge.
  building->setPosition(c.x, floorSize.height + building->getContentSize().height / 2);
  floor->addChild(building, 1);

  Sprite* logo = art.sprite("hover_logo.png");
  logo->setPosition(c.x, c.y + 90);
  addChild(logo, 3);
  logo->runAction(bobbing());

  auto button = [this](const char* picture, const Vec2& at,
                       void (HoverOpenScene::*handler)(Ref*, ButtonEvent)) {
    Button* b = Button::create(picture, "", "ws.ttf", 0);
    b->setPosition(at);
    b->addHandler(ButtonEvent::UpInside, memberHandler(this, handler));
    addChild(b, 3);
    return b;
  };
  play = button("hover_button_play.png", Vec2(c.x, c.y - 10), &HoverOpenScene::startButtonTapped);
  rank = button("hover_button_leader.png", Vec2(c.x + 80, c.y - 70),
                &HoverOpenScene::rankButtonTapped);
  rate =
      button("hover_button_rate.png", Vec2(c.x - 80, c.y - 70), &HoverOpenScene::rateButtonTapped);

  // The opening runs from x = 85 to 85 + 150 = 235.
  HoverHammer* row = HoverHammer::create(150, 85);
  row->setPosition(0, c.y + 60);
  addChild(row, 1);

  Node* flyer = art.sceneFile("hover_flyer.ccbi", nullptr, LoaderLibrary::createDefault());
  // The holder does the bobbing, so the scene file's root keeps its own position; it starts with
  // the logo and moves in step with it.
  Node* holder = Node::create();
  holder->addChild(flyer, 2);
  holder->setPosition(logo->getPositionX() - 70, logo->getPositionY() + 75);
  addChild(holder, 2);
  holder->runAction(bobbing());

  // Hidden rather than left out, so the getters still return buttons on Android.
  if (Device::platform() == Platform::Android) {
    rank->setVisible(false);
    rate->setVisible(false);
  }
}

void HoverOpenScene::onEnter() {
  Layer::onEnter();
  Bridge::instance().send(Messages::kShowBanner);
}

void HoverOpenScene::onExit() {
  Layer::onExit();
  Bridge::instance().send(Messages::kHideBanner);
}

void HoverOpenScene::update(float) {}
bool HoverOpenScene::onTouchBegan(Touch*) { return false; }
void HoverOpenScene::onTouchMoved(Touch*) {}
void HoverOpenScene::onTouchEnded(Touch*) {}

void HoverOpenScene::startButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(HoverGameScene::createScene(), 0.3f);
}

void HoverOpenScene::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void HoverOpenScene::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}
