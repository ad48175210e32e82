#include "engine/draw/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
  auto* s = new Sprite();
  s->autorelease();
  return s;
}

Sprite* Sprite::create(const std::string& file) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) return nullptr;
  return createWithTexture(t);
}

Sprite* Sprite::createWithTexture(Texture* t, const Rect& r) {
  Sprite* s = create();
  s->setTexture(t);
  if (r.size.width > 0 && r.size.height > 0) s->setTextureRect(r);
  return s;
}

bool Sprite::setTexture(const std::string& file) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) return false;
  setTexture(t);
  return true;
}

void Sprite::setTexture(Texture* t) {
  texture = t;
  uvDirty = true;
  if (t) {
    Size s = t->getContentSize();
    setTextureRect(Rect(0, 0, s.width, s.height));
  }
}

void Sprite::setTextureRect(const Rect& r) {
  rect = r;
  uvDirty = true;
  setContentSize(r.size);
}

Color4B Sprite::premultipliedColor() const {
  unsigned a = getDisplayedOpacity();
  const Color3B& rgb = getDisplayedColor();
  return {(uint8_t)(rgb.r * a / 255), (uint8_t)(rgb.g * a / 255), (uint8_t)(rgb.b * a / 255),
          (uint8_t)a};
}

void Sprite::updateTexCoords() const {
  u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (texture) {
    float s = texture->getContentScale();
    float tw = (float)texture->getPixelsWide(), th = (float)texture->getPixelsHigh();
    u0 = rect.getMinX() * s / tw;
    u1 = rect.getMaxX() * s / tw;
    // Texture rows are stored bottom-up; the rect is measured from the image's top.
    v1 = 1 - rect.getMinY() * s / th;
    v0 = 1 - rect.getMaxY() * s / th;
    u0 = texture->mapU(u0);
    u1 = texture->mapU(u1);
    v0 = texture->mapV(v0);
    v1 = texture->mapV(v1);
  }
  if (flippedX) std::swap(u0, u1);
  if (flippedY) std::swap(v0, v1);
  uvDirty = false;
}

Quad Sprite::makeQuad(const AffineTransform& m) const {
  Quad q;
  const float w = getContentSize().width, h = getContentSize().height;
  if (uvDirty) updateTexCoords();
  Color4B c = premultipliedColor();
  // The corners are (0, 0), (w, 0), (0, h) and (w, h): the terms with a zero drop out, and
  // what is left is summed in the order m.apply() sums it, so the result is the same.
  const float aw = m.a * w, bw = m.b * w, ch = m.c * h, dh = m.d * h;
  auto set = [&](Vertex& v, float x, float y, float u, float vv) {
    v.x = x;
    v.y = y;
    v.color = c;
    v.u = u;
    v.v = vv;
  };
  set(q.bl, m.tx, m.ty, u0, v0);
  set(q.br, aw + m.tx, bw + m.ty, u1, v0);
  set(q.tl, ch + m.tx, dh + m.ty, u0, v1);
  set(q.tr, (aw + ch) + m.tx, (bw + dh) + m.ty, u1, v1);
  return q;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& m) {
  if (!texture || getContentSize().width <= 0 || getContentSize().height <= 0) return;
  Quad q = makeQuad(m);
  renderer->drawQuads(&q, 1, texture.get(), program.get(), blend);
}

}  // namespace engine
