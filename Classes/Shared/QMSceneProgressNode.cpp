/*
 * Builds eight thin bars as children once, in initData, and afterwards shows progress only by
 * rescaling them. Each bar's anchor sits at the end it grows from, so progressTo changes scales
 * and never positions. The bars start unscaled, so the frame looks full until the first progressTo
 * call.
 */
#include "Shared/QMSceneProgressNode.h"

#include <algorithm>

#include "engine/draw/ColorLayer.h"
#include "engine/stage/Stage.h"

QMSceneProgressNode* QMSceneProgressNode::create() {
  auto* node = new QMSceneProgressNode();
  if (!node->init()) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

QMSceneProgressNode* QMSceneProgressNode::create(const std::string& name) {
  auto* node = new QMSceneProgressNode();
  if (!node->init(name)) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool QMSceneProgressNode::init() {
  if (!Node::init()) return false;
  initData();
  // Only the first bar decides success; the others may still be null, which is why progressTo
  // tests each pointer.
  return topLeftBar != nullptr;
}

bool QMSceneProgressNode::init(const std::string& name) {
  (void)name;
  return Node::init();
}

void QMSceneProgressNode::initData() {
  engine::Stage& stage = engine::Stage::instance();
  engine::Vec2 origin = stage.getVisibleOrigin();
  engine::Size visible = stage.getVisibleSize();
  const float W = origin.x + visible.width / 2;
  const float H = origin.y + visible.height / 2;
  const float top = origin.y + visible.height;
  const float right = origin.x + visible.width;
  const engine::Color4B colour(21, 133, 156, 255);

  auto bar = [&](float w, float h, const engine::Vec2& at, const engine::Vec2& anchor) {
    engine::ColorLayer* layer = engine::ColorLayer::create(colour, w, h);
    if (!layer) return layer;
    // Without this the layer would be placed by its lower-left corner, and the anchors below would
    // not set its position.
    layer->setIgnoreAnchorForPosition(false);
    layer->setAnchor(anchor);
    layer->setPosition(at);
    addChild(layer, 0);
    return layer;
  };
  // Anchor x 1 pins the right end at the middle, so scaling extends this bar leftwards; its
  // partner uses 0 and extends rightwards.
  topLeftBar = bar(W, 5, {W, top - 5}, {1, 0});
  topRightBar = bar(W, 5, {W, top - 5}, {0, 0});
  leftTopBar = bar(5, H, {0, top}, {0, 1});
  rightTopBar = bar(5, H, {right - 5, top}, {0, 1});
  leftBottomBar = bar(5, H, {0, 0}, {0, 0});
  rightBottomBar = bar(5, H, {right - 5, 0}, {0, 0});
  bottomLeftBar = bar(W, 5, {W, 0}, {1, 0});
  bottomRightBar = bar(W, 5, {W, 0}, {0, 0});
}

void QMSceneProgressNode::progressTo(float p) {
  // At p = 0.25, h is 0.5 and v is clamped from -0.5 to 0; at p = 0.75, h is capped at 1 and v is
  // 0.5.
  float h = std::min(2 * p, 1.0f);
  double v = 2.0 * (static_cast<double>(p) - 0.5);
  if (v < 0) v = 0;
  for (engine::ColorLayer* b : {topLeftBar, topRightBar, bottomLeftBar, bottomRightBar}) {
    if (b) b->setScale(h, 1);
  }
  for (engine::ColorLayer* b : {leftTopBar, rightTopBar, leftBottomBar, rightBottomBar}) {
    if (b) b->setScale(1, static_cast<float>(v));
  }
}
