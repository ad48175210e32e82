#include "Shared/QMSoftMaskNode.h"

#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"

namespace {
const uint32_t kGlZero = 0;
const uint32_t kGlOne = 1;
const uint32_t kGlDstAlpha = 0x0304;
}  // namespace

QMSoftMaskNode* QMSoftMaskNode::create() {
  auto* node = new QMSoftMaskNode();
  if (!node->init()) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

QMSoftMaskNode* QMSoftMaskNode::create(const std::string& name) {
  auto* node = new QMSoftMaskNode();
  if (!node->init(name)) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

QMSoftMaskNode::~QMSoftMaskNode() = default;

bool QMSoftMaskNode::init() {
  if (!Node::init()) return false;
  return initData();
}

bool QMSoftMaskNode::init(const std::string& name) {
  (void)name;
  return Node::init();
}

bool QMSoftMaskNode::initData() {
  engine::Stage& stage = engine::Stage::instance();
  engine::Vec2 origin = stage.getVisibleOrigin();
  engine::Size visible = stage.getVisibleSize();
  engine::Vec2 c = origin + engine::Vec2(visible.width / 2, visible.height / 2);

  brush = engine::Sprite::create("mask.png");
  foreground = engine::Sprite::create("is_bg_logo.png");
  if (!brush || !foreground) return false;
  brush->setPosition(c);
  brush->setBlendFunc({kGlOne, kGlZero});
  brush->setOpacity(150);
  brush->setScale(0);

  foreground->setColor(engine::Color3B(231, 152, 157));
  foreground->setBlendFunc({kGlDstAlpha, kGlZero});
  foreground->setPosition(c);
  foreground->setScale(0.7f);
  foreground->setOpacity(10);

  int w = static_cast<int>(origin.x + visible.width);
  int h = static_cast<int>(origin.y + visible.height);
  layer = engine::RenderTexture::create(static_cast<float>(w), static_cast<float>(h));
  if (!layer) return false;
  layer->setPosition(c);
  addChild(layer);
  return true;
}

engine::Sprite* QMSoftMaskNode::getBrush() const { return brush.get(); }
void QMSoftMaskNode::setBrush(engine::Sprite* s) { brush = s; }
engine::Sprite* QMSoftMaskNode::getForeground() const { return foreground.get(); }
void QMSoftMaskNode::setForeground(engine::Sprite* s) { foreground = s; }

void QMSoftMaskNode::redraw() {
  if (!layer) return;
  layer->beginWithClear(engine::Color4F(0, 0, 0, 0));
  if (brush) layer->drawNode(brush.get());
  if (foreground) layer->drawNode(foreground.get());
  layer->end();
}

void QMSoftMaskNode::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld,
                           bool parentDirty) {
  if (isVisible()) redraw();
  Node::visit(renderer, parentToWorld, parentDirty);
}
