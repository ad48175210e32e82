#include "Shared/QMSoftMaskNode.h"

#include <utility>

#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/stage/Stage.h"

namespace {
const uint32_t kGlZero = 0;
const uint32_t kGlOne = 1;
const uint32_t kGlDstAlpha = 0x0304;

template <class T>
void put(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// One sprite's part of the key: everything its draw into the canvas depends on. A sprite
// with children is keyed as always changed, since they are not followed.
bool putSprite(std::vector<uint8_t>& out, const engine::Sprite* s) {
  if (!s) {
    put<uint8_t>(out, 0);
    return true;
  }
  if (s->getChildrenCount() > 0) return false;
  put<uint8_t>(out, 1);
  put<uint8_t>(out, s->isVisible() ? 1 : 0);
  if (!s->isVisible()) return true;
  engine::Texture* t = s->getTexture();
  put(out, t);
  put<uint32_t>(out, t ? t->getName() : 0);
  put(out, s->getProgram());
  put(out, s->getBlendFunc().src);
  put(out, s->getBlendFunc().dst);
  put(out, s->getContentSize().width);
  put(out, s->getContentSize().height);
  engine::Quad q = s->makeQuad(s->getNodeToWorldTransform());
  for (const engine::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    put(out, v->x);
    put(out, v->y);
    put(out, v->color.r);
    put(out, v->color.g);
    put(out, v->color.b);
    put(out, v->color.a);
    put(out, v->u);
    put(out, v->v);
  }
  return true;
}
// Whether a sprite drawn alone into the canvas leaves it as it is.
bool drawsNothing(const engine::Sprite* s) {
  if (!s || !s->isVisible() || !s->getTexture()) return true;
  if (s->getChildrenCount() > 0) return false;
  const engine::Size size = s->getContentSize();
  if (size.width <= 0 || size.height <= 0 || s->getScaleX() == 0 || s->getScaleY() == 0)
    return true;
  return false;
}
}  // namespace

QMSoftMaskNode::QMSoftMaskNode() : engine::GlResource(engine::GlResource::Order::Renderer) {}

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

void QMSoftMaskNode::redraw() { drawCanvas(currentKey()); }

void QMSoftMaskNode::drawCanvas(std::vector<uint8_t> key) {
  if (!layer) return;
  layer->beginWithClear(engine::Color4F(0, 0, 0, 0));
  if (brush) layer->drawNode(brush.get());
  if (foreground) layer->drawNode(foreground.get());
  layer->end();
  ++redraws;
  drawnKey = std::move(key);
  canvasEmpty = drawsNothing(brush.get()) &&
                (drawsNothing(foreground.get()) || foreground->getBlendFunc().src == kGlDstAlpha);
}

std::vector<uint8_t> QMSoftMaskNode::currentKey() const {
  std::vector<uint8_t> key;
  key.reserve(256);
  put(key, layer);
  put<uint32_t>(key, layer && layer->getTexture() ? layer->getTexture()->getName() : 0);
  if (!putSprite(key, brush.get()) || !putSprite(key, foreground.get())) return {};
  return key;
}

bool QMSoftMaskNode::redrawIfChanged() {
  if (!layer) return false;
  std::vector<uint8_t> key = currentKey();
  if (!key.empty() && key == drawnKey) return false;
  drawCanvas(std::move(key));
  return true;
}

void QMSoftMaskNode::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld,
                           bool parentDirty) {
  if (!isVisible()) return;
  redrawIfChanged();
  // A canvas left empty adds nothing to the frame.
  if (canvasEmpty) {
    if (parentDirty) worldDirty = true;
    return;
  }
  Node::visit(renderer, parentToWorld, parentDirty);
}
