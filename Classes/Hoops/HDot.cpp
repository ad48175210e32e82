/*
 * Builds the dot as a node with its picture as a child, and works out its facing in update by
 * comparing the current position with lastPos.
 */
#include "Hoops/HDot.h"

#include <new>

#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/stage/Stage.h"

using namespace engine;

HDot* HDot::create(const std::string& name, const std::string& picture) {
  HDot* dot = new (std::nothrow) HDot();
  if (!dot) return nullptr;
  // Qualified, so the virtual init is not called here.
  dot->Node::init();
  dot->myName = name;
  Sprite* entity = Sprite::create(picture);
  if (!entity) {
    ELOG_ERROR("hoops", "missing picture %s", picture.c_str());
    entity = Sprite::create();
  }
  dot->dotEntity = entity;
  dot->addChild(entity);
  dot->scheduleUpdate();
  dot->autorelease();
  return dot;
}

bool HDot::init() { return Node::init(); }

void HDot::initData() { (void)Stage::instance().getVisibleSize(); }

void HDot::onEnter() { Node::onEnter(); }
void HDot::onExit() { Node::onExit(); }

void HDot::update(float) {
  const Vec2 p = getPosition();
  // Two equal points give no direction, so a dot at rest keeps the rotation it had.
  if (p.x != lastPos.x || p.y != lastPos.y)
    setRotation(QMHelper::angleWithStartAndDestinationPoints(lastPos, p));
  lastPos = p;
}

bool HDot::onTouchBegan(Touch*) { return false; }
void HDot::onTouchMoved(Touch*) {}
void HDot::onTouchEnded(Touch*) {}
