/*
 * Stretches a texture over the node's size while its corners keep their own size. Both axes are
 * cut into three by the four insets, giving up to nine quads from one texture: edges stretch along
 * one axis and the centre along both. The cuts are worked out again on each draw, so a new size or
 * new insets need no further call.
 */
#include "engine/draw/NineSlice.h"

#include <algorithm>

#include "engine/render/TextureCache.h"

namespace engine {

NineSlice* NineSlice::create(const std::string& file, const Rect& capInsets) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) return nullptr;
  return createWithTexture(t, capInsets);
}

NineSlice* NineSlice::createWithTexture(Texture* t, const Rect& capInsets) {
  if (!t) return nullptr;
  auto* n = new NineSlice();
  n->autorelease();
  n->texture = t;
  n->setAnchor(Vec2::ANCHOR_MIDDLE);
  n->setContentSize(t->getContentSize());
  n->setCapInsets(capInsets);
  return n;
}

void NineSlice::setCapInsets(const Rect& c) {
  Size s = getOriginalSize();
  // The rectangle marks the stretchable centre, measured from the image's top left. In a 30 by 30
  // image, x 10, y 8, width 12, height 10 gives left 10, top 8, right 8, bottom 12. An empty one
  // means equal thirds.
  if (c.size.width <= 0 || c.size.height <= 0) {
    setInsets(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
    return;
  }
  setInsets(c.getMinX(), c.getMinY(), s.width - c.getMaxX(), s.height - c.getMaxY());
}

void NineSlice::setInsets(float l, float t, float r, float b) {
  left = std::max(0.0f, l);
  top = std::max(0.0f, t);
  right = std::max(0.0f, r);
  bottom = std::max(0.0f, b);
}

void NineSlice::draw(Renderer* renderer, const AffineTransform& m) {
  float W = getContentSize().width, H = getContentSize().height;
  if (!texture || W <= 0 || H <= 0) return;
  Size src = getOriginalSize();
  // Caps wider than the node shrink in proportion.
  float kx = (left + right > W && left + right > 0) ? W / (left + right) : 1;
  // With left and right both 20 on a node 30 wide, the factor is 0.75: each cap becomes 15 wide
  // and the middle column vanishes.
  float ky = (top + bottom > H && top + bottom > 0) ? H / (top + bottom) : 1;
  float dx[4] = {0, left * kx, W - right * kx, W};
  float dy[4] = {0, bottom * ky, H - top * ky, H};
  // Texture coordinates: u from the left, v from the bottom (rows are stored bottom-up).
  float su[4] = {0, left / src.width, 1 - right / src.width, 1};
  float sv[4] = {0, bottom / src.height, 1 - top / src.height, 1};
  unsigned a = getDisplayedOpacity();
  const Color3B& rgb = getDisplayedColor();
  Color4B c((uint8_t)(rgb.r * a / 255), (uint8_t)(rgb.g * a / 255), (uint8_t)(rgb.b * a / 255),
            (uint8_t)a);
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Cells with no area are skipped, and n advances only for those kept, so the quads stay
      // packed.
      if (dx[i + 1] <= dx[i] || dy[j + 1] <= dy[j]) continue;
      Quad& q = quads[n++];
      auto set = [&](Vertex& v, int xi, int yi) {
        Vec2 p = m.apply({dx[xi], dy[yi]});
        v.x = p.x;
        v.y = p.y;
        v.color = c;
        v.u = texture->mapU(su[xi]);
        v.v = texture->mapV(sv[yi]);
      };
      set(q.bl, i, j);
      set(q.br, i + 1, j);
      set(q.tl, i, j + 1);
      set(q.tr, i + 1, j + 1);
    }
  }
  renderer->drawQuads(quads, n, texture.get());
}

}  // namespace engine
