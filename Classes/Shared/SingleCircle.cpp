#include "Shared/SingleCircle.h"

#include <cmath>

#include "engine/draw/DrawNode.h"

SingleCircle* SingleCircle::create(const std::string& name, float radius) {
  auto* ring = new SingleCircle();
  if (!ring->init(name, radius)) {
    ring->release();
    return nullptr;
  }
  ring->autorelease();
  return ring;
}

bool SingleCircle::init(const std::string& name, float radius) {
  (void)name;
  if (!Node::init()) return false;
  myRadius = radius;
  drawNode = engine::DrawNode::create();
  if (!drawNode) return false;
  addChild(drawNode);
  drawRing(drawNode, radius - 1, radius);
  return true;
}

bool SingleCircle::init() {
  if (!Node::init()) return false;
  initData();
  return drawNode != nullptr;
}

void SingleCircle::initData() {
  setCascadeOpacity(true);
  drawNode = engine::DrawNode::create();
  if (!drawNode) return;
  addChild(drawNode);
  drawRing(drawNode, 99.5f, 100);
  scheduleUpdate();
}

int SingleCircle::drawRing(engine::DrawNode* node, float inner, float outer) {
  int strokes = 0;
  const engine::Color4F white(1, 1, 1, 1);
  for (float a = 0; static_cast<double>(a) <= 6.283185307179586;
       a = static_cast<float>(static_cast<double>(a) + 0.005)) {
    float c = std::cos(a), s = std::sin(a);
    // Width 1: half a point each side.
    node->drawSegment(engine::Vec2(inner * c, inner * s), engine::Vec2(outer * c, outer * s), 0.5f,
                      white);
    ++strokes;
  }
  return strokes;
}
