#include "Shared/QMSoftMaskNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"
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
  // Its pixels only while on the stage: the next scene's canvas takes them over.
  layer = engine::RenderTexture::createForStage(static_cast<float>(w), static_cast<float>(h));
  if (!layer) return false;
  layer->setPosition(c);
  // Shown pixel for pixel, a part of it as well as the whole: no filtering between texels.
  layer->setAntiAlias(false);
  addChild(layer);
  return true;
}

void QMSoftMaskNode::prepareCanvas() {
  engine::Renderer* r = engine::Renderer::instance();
  if (!r) return;
  // Brush and logo drawn under their blends into a small live part, then that part cleared
  // alone: the same steps as a redraw in play.
  const float scaleX = brush->getScaleX(), scaleY = brush->getScaleY();
  brush->setScale(0.01f);
  keyValid = currentKey(key);
  drawCanvas();
  brush->setScale(scaleX, scaleY);
  keyValid = currentKey(key);
  drawCanvas();
  // And the canvas shown, unfiltered, onto the target in use, with no pixel let through.
  if (engine::Sprite* shown = layer->getSprite()) {
    r->setScissor(engine::Rect());
    shown->visit(r, layer->getNodeToWorldTransform(), true);
    r->resetScissor();
  }
}

void QMSoftMaskNode::onEnter() {
  Node::onEnter();
  if (!prepared && layer && brush) {
    prepared = true;
    prepareCanvas();
  }
  scheduleUpdate();
}

void QMSoftMaskNode::onExit() {
  Node::onExit();
  // The canvas let its pixels go.
  invalidate();
}

void QMSoftMaskNode::update(float) {
  for (const engine::Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return;
  redrawIfChanged();
}

engine::Sprite* QMSoftMaskNode::getBrush() const { return brush.get(); }
void QMSoftMaskNode::setBrush(engine::Sprite* s) { brush = s; }
engine::Sprite* QMSoftMaskNode::getForeground() const { return foreground.get(); }
void QMSoftMaskNode::setForeground(engine::Sprite* s) { foreground = s; }

void QMSoftMaskNode::redraw() {
  if (layer) layer->makeCanvas();
  keyValid = currentKey(key);
  drawCanvas();
  ++redraws;
}

bool QMSoftMaskNode::brushOverwrites(Box& cover) const {
  if (drawsNothing(brush.get()) || brush->getChildrenCount() > 0) return false;
  if (brush->getBlendFunc().src != kGlOne || brush->getBlendFunc().dst != kGlZero) return false;
  // The logo must leave transparent what the brush left transparent.
  if (!drawsNothing(foreground.get()) && foreground->getChildrenCount() > 0) return false;
  if (!drawsNothing(foreground.get()) &&
      !(foreground->getBlendFunc().src == kGlDstAlpha && foreground->getBlendFunc().dst == kGlZero))
    return false;
  const engine::Quad q = brush->makeQuad(brush->getNodeToWorldTransform());
  // Upright only: then its two triangles fill the rectangle of its corners.
  const float x0 = std::min(q.bl.x, q.br.x), x1 = std::max(q.bl.x, q.br.x);
  const float y0 = std::min(q.bl.y, q.tl.y), y1 = std::max(q.bl.y, q.tl.y);
  if (q.tl.x != q.bl.x || q.tr.x != q.br.x || q.br.y != q.bl.y || q.tr.y != q.tl.y) return false;
  if (!(x1 > x0 && y1 > y0)) return false;
  cover = {x0, y0, x1, y1};
  return true;
}

bool QMSoftMaskNode::contains(const Box& outer, const Box& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
         outer.y1 >= inner.y1;
}

engine::Rect QMSoftMaskNode::liveRect() const {
  const engine::Size canvas = layer->getContentSize();
  float minX = canvas.width, minY = canvas.height, maxX = 0, maxY = 0;
  auto cover = [&](const engine::Sprite* s) {
    if (drawsNothing(s)) return;
    const engine::Quad q = s->makeQuad(s->getNodeToWorldTransform());
    for (const engine::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
      minX = std::min(minX, v->x);
      maxX = std::max(maxX, v->x);
      minY = std::min(minY, v->y);
      maxY = std::max(maxY, v->y);
    }
  };
  cover(brush.get());
  // Multiplying by the canvas's alpha, the logo adds nothing where the brush has not drawn.
  if (foreground &&
      !(foreground->getBlendFunc().src == kGlDstAlpha && foreground->getBlendFunc().dst == kGlZero))
    cover(foreground.get());
  // Whole pixels, one more on each side for the edges' filtering, inside the canvas.
  const float scale = canvas.width > 0 ? layer->getPixelsWide() / canvas.width : 1;
  minX = std::max(0.0f, std::floor(minX * scale - 1) / scale);
  minY = std::max(0.0f, std::floor(minY * scale - 1) / scale);
  maxX = std::min(canvas.width, std::ceil(maxX * scale + 1) / scale);
  maxY = std::min(canvas.height, std::ceil(maxY * scale + 1) / scale);
  if (maxX <= minX || maxY <= minY) return engine::Rect();
  return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

void QMSoftMaskNode::showPart(const engine::Rect& part) {
  engine::Sprite* shown = layer->getSprite();
  if (!shown) return;
  const float h = layer->getContentSize().height;
  // The sprite's rectangle is measured from the picture's top.
  shown->setTextureRect(
      engine::Rect(part.getMinX(), h - part.getMaxY(), part.size.width, part.size.height));
  shown->setPosition(part.origin);
}

void QMSoftMaskNode::drawCanvas() {
  if (!layer) return;
  engine::Renderer* r = engine::Renderer::instance();
  const engine::Size canvas = layer->getContentSize();
  const engine::Rect whole(0, 0, canvas.width, canvas.height);
  const engine::Rect live = liveRect();
  Box cover;
  const bool overwrites = brushOverwrites(cover);
  layer->begin();
  // What held anything before and what may now: the rest is transparent already. A brush that
  // writes every pixel of a rectangle holding all of that needs no clearing first.
  engine::Rect stale = canvasKnown ? drawnLive : whole;
  if (live.size.width > 0) stale = stale.size.width > 0 ? stale.unionWithRect(live) : live;
  const bool covered = overwrites && canvasKnown && heldKnown && contains(cover, held);
  if (r && stale.size.width > 0 && !covered) {
    r->setScissor(stale);
    r->clear(engine::Color4F(0, 0, 0, 0));
  }
  if (r && live.size.width > 0) {
    r->setScissor(live);
    if (brush) layer->drawNode(brush.get());
    if (foreground) layer->drawNode(foreground.get());
  }
  if (r) r->resetScissor();
  layer->end();
  drawnLive = live;
  canvasKnown = true;
  // Outside the brush's rectangle the logo multiplied nothing, and the rest was cleared.
  heldKnown = overwrites;
  held = cover;
  if (live.size.width > 0) showPart(live);
  std::swap(drawnKey, key);
  if (!keyValid) drawnKey.clear();
  canvasEmpty = drawsNothing(brush.get()) &&
                (drawsNothing(foreground.get()) || foreground->getBlendFunc().src == kGlDstAlpha);
}

bool QMSoftMaskNode::currentKey(std::vector<uint8_t>& out) const {
  out.clear();
  put(out, layer);
  put<uint32_t>(out, layer && layer->getTexture() ? layer->getTexture()->getName() : 0);
  return putSprite(out, brush.get()) && putSprite(out, foreground.get());
}

bool QMSoftMaskNode::redrawIfChanged() {
  if (!layer) return false;
  // Keyed by the pixels it draws into, once it holds them.
  layer->makeCanvas();
  keyValid = currentKey(key);
  if (keyValid && !drawnKey.empty() && key == drawnKey) return false;
  drawCanvas();
  ++redraws;
  return true;
}

void QMSoftMaskNode::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld,
                           bool parentDirty) {
  if (!isVisible()) return;
  redrawIfChanged();
  // A canvas left empty adds nothing to the frame.
  if (canvasEmpty) {
    if (parentDirty) markWorldDirty();
    return;
  }
  Node::visit(renderer, parentToWorld, parentDirty);
}
