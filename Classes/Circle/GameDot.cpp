/*
 * Builds the dot with its two halos and turns it to face its travel. update compares the position
 * with lastPos from the previous step, so whoever moves the dot need not set its angle. The halos
 * and the per-frame step come from initData, which only the create without text reaches.
 */
#include "Circle/GameDot.h"

#include "Circle/GameCircle.h"
#include "Shared/GameArt.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/scenefile/AnimationManager.h"

using namespace engine;

constexpr GameArt art("circle");

GameDot* GameDot::create() {
  auto* dot = new GameDot();
  if (dot->init()) {
    dot->autorelease();
    return dot;
  }
  delete dot;
  return nullptr;
}

GameDot* GameDot::create(const std::string& unused) {
  auto* dot = new GameDot();
  if (dot->initWithText(unused)) {
    dot->autorelease();
    return dot;
  }
  delete dot;
  return nullptr;
}

bool GameDot::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

bool GameDot::initWithText(const std::string&) { return Node::init(); }

void GameDot::initData() {
  squareHalo = art.sceneFile("h_quare_halo.ccbi");
  addChild(squareHalo, 3);
  yellowHalo = art.sceneFile("h_dot_halo_yellow.ccbi");
  addChild(yellowHalo, 2);
  scheduleUpdate();
}

void GameDot::setOnCircle(GameCircle* c) { onCircle = c; }

void GameDot::setLastOnCircle(GameCircle* c) { lastOnCircle = c; }

void GameDot::update(float) {
  const Vec2 pos = getPosition();
  // A dot that has not moved keeps its angle, as two equal points give no direction.
  if (pos != lastPos) setRotation(QMHelper::angleWithStartAndDestinationPoints(lastPos, pos));
  lastPos = pos;
}

void GameDot::playEatEffect() {
  auto* anim = yellowHalo ? dynamic_cast<AnimationManager*>(yellowHalo->getUserObject()) : nullptr;
  // A missing halo, manager or timeline is logged and the flash skipped.
  if (!anim || !anim->hasTimeline("hit_hoops")) {
    ELOG_ERROR("circle", "h_dot_halo_yellow.ccbi has no timeline hit_hoops");
    return;
  }
  anim->runTimeline("hit_hoops");
}
