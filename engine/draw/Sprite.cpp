#include "engine/draw/Sprite.h"

#include <algorithm>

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

void Sprite::updateTexCoords() const {
  u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  part = false;
  if (texture) {
    float s = texture->getContentScale();
    float tw = (float)texture->getPixelsWide(), th = (float)texture->getPixelsHigh();
    Rect r = rect;
    int left = 0, top = 0, w = 0, h = 0;
    if (texture->getTrim(left, top, w, h)) {
      // Only the part of the rectangle that holds pixels is drawn: the rest is clear.
      part = true;
      const float px0 = std::max(rect.getMinX(), left / s),
                  px1 = std::min(rect.getMaxX(), (left + w) / s);
      const float py0 = std::max(rect.getMinY(), top / s),
                  py1 = std::min(rect.getMaxY(), (top + h) / s);
      if (px1 <= px0 || py1 <= py0) {
        x0 = y0 = x1 = y1 = 0;
      } else {
        r = Rect(px0, py0, px1 - px0, py1 - py0);
        // The sprite's y goes up from its rectangle's bottom.
        x0 = px0 - rect.getMinX();
        x1 = px1 - rect.getMinX();
        y0 = rect.getMaxY() - py1;
        y1 = rect.getMaxY() - py0;
        const float cw = rect.size.width, ch = rect.size.height;
        // A flip mirrors the part within the content, as it mirrors the picture.
        if (flippedX) {
          const float a = cw - x1, b = cw - x0;
          x0 = a, x1 = b;
        }
        if (flippedY) {
          const float a = ch - y1, b = ch - y0;
          y0 = a, y1 = b;
        }
      }
    }
    if (part && texture->getSheet()) {
      // Straight from sheet pixels, one rounding each, as an untrimmed picture's corners get
      // them: the rasterizer then samples texel for texel as it does for the whole picture.
      const Texture* sheet = texture->getSheet();
      const float sw = (float)sheet->getPixelsWide(), sh = (float)sheet->getPixelsHigh();
      u0 = (texture->getSheetX() + r.getMinX() * s) / sw;
      u1 = (texture->getSheetX() + r.getMaxX() * s) / sw;
      v1 = 1 - (texture->getSheetY() + r.getMinY() * s) / sh;
      v0 = 1 - (texture->getSheetY() + r.getMaxY() * s) / sh;
    } else {
      u0 = r.getMinX() * s / tw;
      u1 = r.getMaxX() * s / tw;
      // Texture rows are stored bottom-up; the rect is measured from the image's top.
      v1 = 1 - r.getMinY() * s / th;
      v0 = 1 - r.getMaxY() * s / th;
      u0 = texture->mapU(u0);
      u1 = texture->mapU(u1);
      v0 = texture->mapV(v0);
      v1 = texture->mapV(v1);
    }
  }
  if (flippedX) std::swap(u0, u1);
  if (flippedY) std::swap(v0, v1);
  uvDirty = false;
}

void Sprite::writeQuad(Quad& q, const AffineTransform& m) const {
  const float w = getContentSize().width, h = getContentSize().height;
  if (uvDirty) updateTexCoords();
  const Color4B c = premultipliedColor();
  auto set = [&](Vertex& v, float x, float y, float u, float vv) {
    v.x = x;
    v.y = y;
    v.color = c;
    v.u = u;
    v.v = vv;
  };
  if (part) {
    auto at = [&m](float x, float y, float& ox, float& oy) {
      ox = m.a * x + m.c * y + m.tx;
      oy = m.b * x + m.d * y + m.ty;
    };
    float x, y;
    at(x0, y0, x, y);
    set(q.bl, x, y, u0, v0);
    at(x1, y0, x, y);
    set(q.br, x, y, u1, v0);
    at(x0, y1, x, y);
    set(q.tl, x, y, u0, v1);
    at(x1, y1, x, y);
    set(q.tr, x, y, u1, v1);
    return;
  }
  // The corners are (0, 0), (w, 0), (0, h) and (w, h): the terms with a zero drop out, and
  // what is left is summed in the order m.apply() sums it, so the result is the same.
  const float aw = m.a * w, bw = m.b * w, ch = m.c * h, dh = m.d * h;
  set(q.bl, m.tx, m.ty, u0, v0);
  set(q.br, aw + m.tx, bw + m.ty, u1, v0);
  set(q.tl, ch + m.tx, dh + m.ty, u0, v1);
  set(q.tr, (aw + ch) + m.tx, (bw + dh) + m.ty, u1, v1);
}

Quad Sprite::makeQuad(const AffineTransform& m) const {
  Quad q;
  writeQuad(q, m);
  return q;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& m) {
  if (!texture || getContentSize().width <= 0 || getContentSize().height <= 0) return;
  if (uvDirty) updateTexCoords();
  if (part && (x1 <= x0 || y1 <= y0)) return;  // its rectangle holds none of the picture
  // Written straight into the renderer's batch when it continues one; a transparent sprite
  // (premultiplied, so all zero) goes the whole way, where it is dropped.
  if (getDisplayedOpacity() > 0) {
    if (Quad* q = renderer->continueQuads(1, texture.get(), program.get(), blend)) {
      writeQuad(*q, m);
      return;
    }
  }
  Quad q;
  writeQuad(q, m);
  renderer->drawQuads(&q, 1, texture.get(), program.get(), blend);
}

}  // namespace engine
