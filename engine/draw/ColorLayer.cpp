/*
 * Draws a rectangle of one colour, the size of the node's content. Colour and opacity go in
 * through the node's setters, and draw() uses the displayed values.
 */
#include "engine/draw/ColorLayer.h"

#include "engine/render/Renderer.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4B& color) {
  auto* l = new ColorLayer();
  if (!l->Layer::init()) {
    delete l;
    return nullptr;
  }
  // Without a given size, the layer keeps the one Layer::init() left.
  l->initWithColor(color, l->getContentSize().width, l->getContentSize().height);
  l->autorelease();
  return l;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
  auto* l = new ColorLayer();
  if (!l->Layer::init()) {
    delete l;
    return nullptr;
  }
  l->initWithColor(color, width, height);
  l->autorelease();
  return l;
}

bool ColorLayer::initWithColor(const Color4B& c, float width, float height) {
  setColor(Color3B(c.r, c.g, c.b));
  setOpacity(c.a);
  setContentSize(Size(width, height));
  return true;
}

void ColorLayer::draw(Renderer* renderer, const AffineTransform& m) {
  const Size& s = getContentSize();
  // An empty or fully transparent layer submits nothing.
  if (s.width <= 0 || s.height <= 0 || getDisplayedOpacity() == 0) return;
  unsigned a = getDisplayedOpacity();
  const Color3B& rgb = getDisplayedColor();
  // Colour is multiplied by alpha: red 200 at opacity 128 becomes 200 * 128 / 255 = 100.
  Color4B c((uint8_t)(rgb.r * a / 255), (uint8_t)(rgb.g * a / 255), (uint8_t)(rgb.b * a / 255),
            (uint8_t)a);
  Quad q;
  Vec2 p[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}),
               m.apply({s.width, s.height})};
  // Must list the corners in the same order as p: bottom left, bottom right, top left, top right.
  Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
  for (int i = 0; i < 4; ++i) {
    v[i]->x = p[i].x;
    v[i]->y = p[i].y;
    v[i]->color = c;
  }
  renderer->drawQuads(&q, 1, nullptr, nullptr, blend);
}

}  // namespace engine
