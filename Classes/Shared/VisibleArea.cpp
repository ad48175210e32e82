/*
 * Works out the centre, edges and size of the visible area from the stage's visible origin and
 * size, which are read afresh on every call, so nothing is cached here and a changed stage shows
 * in the next call.
 */
#include "Shared/VisibleArea.h"

#include "engine/stage/Stage.h"

using namespace engine;

Vec2 VisibleArea::center() {
  Stage& stage = Stage::instance();
  const Vec2 o = stage.getVisibleOrigin();
  const Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}

float VisibleArea::leftX() { return Stage::instance().getVisibleOrigin().x; }

float VisibleArea::rightX() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float VisibleArea::bottomY() { return Stage::instance().getVisibleOrigin().y; }

float VisibleArea::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Size VisibleArea::size() { return Stage::instance().getVisibleSize(); }
