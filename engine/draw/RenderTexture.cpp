/*
 * Keeps a pixel target and the sprite that shows it in step. Drawing, clearing and reading go
 * through makeCanvas, which creates the target on demand, and through begin and end, which push
 * and pop it on the renderer. The drawing flag pairs each push with one pop and makes a nested
 * begin do nothing. A stage canvas gains its target on entering and gives it up on leaving, while
 * its size and filter setting stay for the next one.
 */
#include "engine/draw/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

RenderTexture* RenderTexture::create(float w, float h) { return make(w, h, false); }

RenderTexture* RenderTexture::createForStage(float w, float h) { return make(w, h, true); }

RenderTexture* RenderTexture::make(float w, float h, bool onStage) {
  float scale = TextureCache::instance().getContentScale();
  // Rounds to whole pixels: 33.4 points at scale 2 is 66.8, so 67 pixels.
  int pw = (int)std::lround(w * scale), ph = (int)std::lround(h * scale);
  if (!Renderer::instance()) {
    ELOG_ERROR("render", "render texture %gx%g: no renderer", w, h);
    return nullptr;
  }
  auto* rt = new RenderTexture();
  rt->autorelease();
  rt->forStage = onStage;
  rt->pixelsWide = pw;
  rt->pixelsHigh = ph;
  rt->scale = scale;
  rt->setAnchor(Vec2::ANCHOR_MIDDLE);
  rt->setContentSize(Size(w, h));
  rt->sprite = Sprite::create();
  rt->sprite->setAnchor(Vec2::ANCHOR_BOTTOM_LEFT);
  rt->sprite->setPosition(0, 0);
  rt->addChild(rt->sprite);
  // The node is already autoreleased, so returning null here does not leak it.
  if (!onStage && !rt->makeCanvas()) return nullptr;
  return rt;
}

bool RenderTexture::makeCanvas() {
  if (target) return true;
  RenderTarget* t = RenderTarget::create(pixelsWide, pixelsHigh, scale);
  if (!t) return false;
  // Must be set before clear() below: that goes through begin(), which calls makeCanvas() again
  // and has to find a target.
  target = t;
  if (t->getTexture()->isAntiAlias() != antiAlias) t->getTexture()->setAntiAlias(antiAlias);
  // Its whole picture, as a new sprite of it would show.
  sprite->setTexture(t->getTexture());
  clear(Color4F(0, 0, 0, 0));
  return true;
}

void RenderTexture::setAntiAlias(bool on) {
  antiAlias = on;
  if (Texture* t = getTexture())
    if (t->isAntiAlias() != on) t->setAntiAlias(on);
}

void RenderTexture::onEnter() {
  Node::onEnter();
  if (forStage) makeCanvas();
}

void RenderTexture::onExit() {
  Node::onExit();
  if (!forStage || !target) return;
  // Pops the target if a begin is still open, so the renderer does not go on drawing into one that
  // is let go.
  end();
  RenderTarget::letGo(target.get());
  target = nullptr;
  sprite->setTexture(nullptr);
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                          bool parentDirty) {
  // No pixels: nothing to show.
  if (!target) {
    // The parent's change would be lost with this skipped visit, so it is noted for the next one
    // that draws.
    if (parentDirty) markWorldDirty();
    return;
  }
  Node::visit(renderer, parentToWorld, parentDirty);
}

void RenderTexture::begin() {
  Renderer* r = Renderer::instance();
  if (!r || drawing || !makeCanvas()) return;
  Size s = getContentSize();
  r->pushRenderTarget(target.get(), Rect(0, 0, s.width, s.height));
  drawing = true;
}

void RenderTexture::beginWithClear(const Color4F& color) {
  begin();
  if (drawing) Renderer::instance()->clear(color);
}

void RenderTexture::end() {
  if (!drawing) return;
  Renderer::instance()->popRenderTarget();
  drawing = false;
}

void RenderTexture::clear(const Color4F& color) {
  if (drawing) {
    Renderer::instance()->clear(color);
    return;
  }
  beginWithClear(color);
  end();
}

void RenderTexture::drawNode(Node* node) {
  if (!drawing || !node) return;
  Node* p = node->getParent();
  // A node without a parent is placed by its own transform alone.
  node->visit(Renderer::instance(), p ? p->getNodeToWorldTransform() : AffineTransform::IDENTITY,
              true);
}

std::vector<uint8_t> RenderTexture::readPixels(int x, int y, int w, int h) {
  Renderer* r = Renderer::instance();
  if (!r || !makeCanvas()) return {};
  // Inside begin/end the canvas is already the current target; otherwise it is opened just for the
  // read.
  bool was = drawing;
  if (!was) begin();
  std::vector<uint8_t> px = r->readPixels(x, y, w, h);
  if (!was) end();
  return px;
}

Color4B RenderTexture::readPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= getPixelsWide() || y >= getPixelsHigh()) return {0, 0, 0, 0};
  auto px = readPixels(x, y, 1, 1);
  if (px.size() < 4) return {0, 0, 0, 0};
  return {px[0], px[1], px[2], px[3]};
}

bool RenderTexture::saveToFile(const std::string& path) {
  int w = getPixelsWide(), h = getPixelsHigh();
  if (w == 0) return false;
  auto px = Image::flipRows(readPixels(0, 0, w, h), w, h);
  for (size_t i = 0; i < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 0 || a == 255) continue;
    // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. The cap holds a channel larger than its alpha at 255.
    for (int k = 0; k < 3; ++k) px[i + k] = (uint8_t)std::min(255u, (px[i + k] * 255u + a / 2) / a);
  }
  return Image::save(path, px.data(), w, h);
}

}  // namespace engine
