/*
 * Builds a single scene from nodes and textures made in code, then animates a few of them.
 * Launching creates the scene and its layer; the layer's init builds the whole node tree, and a
 * scheduled callback moves the parts it kept pointers to. Textures go through the texture cache by
 * name, so a second build reuses them. Taps and the button report through the bridge.
 */
#include "engine/host/DemoApp.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/bridge/Bridge.h"
#include "engine/draw/ClippingNode.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/DrawNode.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {

// Images drawn in code, registered in the texture cache under file-like names.
Texture* makeImage(const char* key, int w, int h, Color4B (*pixel)(int x, int y, int w, int h)) {
  // A known key returns the cached texture at once; the size and the pixel function are then
  // ignored.
  if (Texture* t = TextureCache::instance().getTextureForKey(key)) return t;
  std::vector<uint8_t> px((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color4B c = pixel(x, y, w, h);
      // Rows are packed without padding: in a 96-wide image, pixel (2, 1) starts at byte (96 + 2)
      // * 4 = 392.
      uint8_t* p = &px[((size_t)y * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  Texture* t = Texture::createWithData(px.data(), w, h, Texture::Format::RGBA8,
                                       TextureCache::instance().getContentScale());
  TextureCache::instance().addTexture(key, t);
  return t;
}

Color4B ball(int x, int y, int w, int h) {
  // Adding 0.5 samples the pixel's centre, and the result runs from -0.5 to 0.5 whatever the image
  // size. In a 96 by 96 image the corner pixel has d of about 0.7 and is transparent.
  float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
  float d = std::sqrt(dx * dx + dy * dy);
  if (d > 0.5f) return {0, 0, 0, 0};
  // A stripe across the upper half shows the rotation.
  bool stripe = dy > 0.1f && dy < 0.25f;
  // From 255 at the centre down to 155 at the rim, so the cast stays in range.
  uint8_t shade = (uint8_t)(255 - d * 200);
  return stripe ? Color4B(40, 40, 60, 255) : Color4B(shade, (uint8_t)(shade * 0.8f), 90, 255);
}

Color4B panel(int x, int y, int w, int h) {
  bool edge = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
  return edge ? Color4B(240, 200, 80, 255) : Color4B(70, 80, 130, 230);
}

Color4B button(int x, int y, int w, int h) {
  bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
  return edge ? Color4B(255, 255, 255, 255) : Color4B(60, 170, 90, 255);
}

// The same outline as button, so pressing changes only the fill.
Color4B buttonOn(int x, int y, int w, int h) {
  bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
  return edge ? Color4B(255, 255, 255, 255) : Color4B(30, 110, 60, 255);
}

// One colour everywhere; the unused parameters are there to fit makeImage's function pointer.
Color4B bar(int, int, int, int) { return {90, 200, 255, 255}; }

// One decimal, as text for the bridge message: 12.34 gives "12.3". A result too long for the
// buffer is cut.
std::string num(float v) {
  char b[32];
  snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Holds the demo's nodes. Its node pointers are plain ones to children added in build(), so
// removing such a child means dropping its pointer and its use in tick() as well.
class DemoLayer : public Layer {
 public:
  // init() runs after the constructor because it is virtual. The layer is autoreleased, so the
  // caller has to add it to a parent before the pool drains.
  static DemoLayer* create() {
    auto* l = new DemoLayer();
    l->init();
    l->autorelease();
    return l;
  }
  bool init() override {
    Layer::init();
    // Built before touches are enabled, because onTouchEnded draws into taps.
    build();
    setTouchEnabled(true);
    return true;
  }
  bool onTouchBegan(Touch*) override { return true; }
  void onTouchEnded(Touch* t) override {
    Vec2 p = t->getLocation();
    // Dots add up in one node; nothing in this class clears them.
    taps->drawDot(p, 6, Color4F(1, 1, 1, 0.8f));
    Bridge::instance().send("demoTap", {{"x", num(p.x)}, {"y", num(p.y)}});
  }

 private:
  // Most positions are measured down from the top of the visible area, while the button is
  // measured up from the bottom. Nodes whose creation can give null are simply left out.
  void build() {
    Size vs = Stage::instance().getVisibleSize();
    float top = vs.height;
    addChild(ColorLayer::create(Color4B(28, 32, 48, 255)), -10);

    if (Label* title = Label::createWithSystemFont("Engine demo", 26)) {
      title->setPosition(vs.width / 2, top - 36);
      title->setAnchor(Vec2::ANCHOR_MIDDLE);
      addChild(title);
    }

    // Sprites: plain, tinted, mirrored and faded, turning.
    Texture* ballTex = makeImage("demo/ball.png", 96, 96, ball);
    const Color3B tints[4] = {Color3B::WHITE, Color3B(255, 120, 120), Color3B(120, 200, 255),
                              Color3B::WHITE};
    for (int i = 0; i < 4; ++i) {
      Sprite* s = Sprite::createWithTexture(ballTex);
      // The four centres are at x = 50, 123, 196 and 269.
      s->setPosition(50 + i * 73.0f, top - 100);
      s->setColor(tints[i]);
      if (i == 2) s->setScaleX(-1);
      if (i == 3) s->setOpacity(110);
      addChild(s);
      // The place in this list sets the sprite's turning speed in tick().
      sprites.push_back(s);
    }

    // Shapes.
    DrawNode* d = DrawNode::create();
    d->drawSegment({20, top - 170}, {140, top - 230}, 4, Color4F(1, 0.4f, 0.3f, 1));
    d->drawDot({40, top - 230}, 12, Color4F(0.3f, 1, 0.5f, 1));
    d->drawPolygon({{80, top - 250}, {140, top - 250}, {110, top - 190}},
                   Color4F(0.4f, 0.4f, 1, 0.8f), 2, Color4F(1, 1, 1, 1));
    addChild(d);

    // Clipping: stripes seen through a circle, and through everything but a smaller one.
    DrawNode* hole = DrawNode::create();
    hole->drawDot({0, 0}, 40, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setPosition(230, top - 210);
    // Twelve bars, 8 wide and 16 apart, span -96 to 88. tick() shifts them by up to 16 either way,
    // which still covers the circle's -40 to 40.
    stripes = DrawNode::create();
    for (int i = -6; i < 6; ++i)
      stripes->drawSolidRect({i * 16.0f, -60}, {i * 16.0f + 8, 60}, Color4F(1, 0.85f, 0.2f, 1));
    clip->addChild(stripes);
    addChild(clip);
    // Inverted: a square with a round hole.
    DrawNode* dot = DrawNode::create();
    dot->drawDot({0, 0}, 14, Color4F(1, 1, 1, 1));
    ClippingNode* inverted = ClippingNode::create(dot);
    inverted->setInverted(true);
    inverted->setPosition(185, top - 420);
    ColorLayer* square = ColorLayer::create(Color4B(200, 60, 160, 255), 50, 50);
    // Half of 50 each way, so the square is centred on the hole.
    square->setPosition(-25, -25);
    inverted->addChild(square);
    addChild(inverted);

    // Progress timers.
    Texture* barTex = makeImage("demo/bar.png", 32, 32, bar);
    radial = ProgressTimer::create(Sprite::createWithTexture(ballTex));
    radial->setType(ProgressTimer::Type::Radial);
    // tick() counts on from the same 65, and from 40 for the bar, so the first step does not jump.
    // Change the numbers in both places.
    radial->setPercentage(65);
    radial->setPosition(50, top - 320);
    addChild(radial);
    hbar = ProgressTimer::create(Sprite::createWithTexture(barTex));
    hbar->setType(ProgressTimer::Type::Bar);
    // The fill starts at the left edge and changes only in width.
    hbar->setMidpoint({0, 0.5f});
    hbar->setBarChangeRate({1, 0});
    hbar->setScaleX(5);
    hbar->setPercentage(40);
    hbar->setPosition(160, top - 320);
    addChild(hbar);

    // Nine-slice panel.
    Texture* panelTex = makeImage("demo/panel.png", 48, 48, panel);
    if (NineSlice* n = NineSlice::createWithTexture(panelTex, Rect(6, 6, 12, 12))) {
      n->setPreferredSize(Size(90, 50));
      n->setPosition(265, top - 320);
      addChild(n);
    }

    // Render texture: drawn once with nodes that are not in the scene.
    if (RenderTexture* rt = RenderTexture::create(110, 70)) {
      DrawNode* art = DrawNode::create();
      art->drawSolidRect({0, 0}, {110, 70}, Color4F(0.1f, 0.5f, 0.4f, 1));
      for (int i = 0; i < 5; ++i)
        art->drawDot({12.0f + i * 22, 35}, 9, Color4F(1, 1, 1, 0.3f + i * 0.15f));
      // Drawing must happen between begin() and end(). art gets no parent, so the scene does not
      // draw it again and later changes to it would not show in the picture.
      rt->begin();
      rt->drawNode(art);
      rt->end();
      rt->setPosition(75, top - 420);
      addChild(rt);
    }

    // Particles.
    ParticleConfig pc;
    // Room for all live particles: 60 a second with a life of at most 1.8 seconds is 108.
    pc.capacity = 120;
    pc.emissionRate = 60;
    pc.life = 1.5f;
    pc.lifeVar = 0.3f;
    pc.angle = 90;
    pc.angleVar = 25;
    pc.speed = 70;
    pc.speedVar = 15;
    // Weak enough that an average particle is still rising when it ends: 70 - 40 * 1.5 = 10.
    pc.gravity = Vec2(0, -40);
    pc.startSize = 10;
    pc.endSize = 2;
    pc.startColor = Color4F(1, 0.6f, 0.2f, 1);
    // Alpha falls to 0, so particles fade out and do not vanish suddenly.
    pc.endColor = Color4F(1, 0.2f, 0.1f, 0);
    pc.additive = true;
    if (ParticleSystem* ps = ParticleSystem::createWithConfig(pc)) {
      ps->setPosition(265, top - 450);
      addChild(ps);
    }

    // Menu with an image button.
    makeImage("demo/button.png", 160, 60, button);
    makeImage("demo/button-on.png", 160, 60, buttonOn);
    if (MenuItemImage* item =
            MenuItemImage::create("demo/button.png", "demo/button-on.png",
                                  [](Ref*) { Bridge::instance().send("demoButton"); })) {
      Menu* menu = Menu::create({item});
      menu->setPosition(vs.width / 2, 50);
      addChild(menu);
      if (Label* l = Label::createWithSystemFont("Button", 16)) {
        l->setAnchor(Vec2::ANCHOR_MIDDLE);
        l->setPosition(vs.width / 2, 50);
        // A sibling of the menu at the same point, with a higher order so that the text lies over
        // the button.
        addChild(l, 1);
      }
    }

    taps = DrawNode::create();
    addChild(taps, 5);

    // Comes last, because tick() uses stripes, radial and hbar without null checks.
    schedule("demo", [this](float dt) { tick(dt); });
  }

  void tick(float dt) {
    elapsed += dt;
    // Sprites turn at 60, 90, 120 and 150 a second in list order.
    for (size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->setRotation(sprites[i]->getRotation() + dt * (60 + 30 * (float)i));
    // Runs from -16 up to 16, then jumps back by 32. That is two stripe spacings, so the jump does
    // not show.
    stripes->setPositionX(std::fmod(elapsed * 12, 32.0f) - 16);
    // Worked out from the total time, not added to the old value. The radial timer first wraps to
    // 0 after 1.75 seconds, as 65 + 35 = 100; the bar does after 4.
    radial->setPercentage(std::fmod(65 + elapsed * 20, 100.0f));
    hbar->setPercentage(std::fmod(40 + elapsed * 15, 100.0f));
  }

  std::vector<Sprite*> sprites;
  DrawNode* stripes = nullptr;
  DrawNode* taps = nullptr;
  ProgressTimer* radial = nullptr;
  ProgressTimer* hbar = nullptr;
  float elapsed = 0;
};

}  // namespace

Scene* DemoApp::createScene() {
  Scene* s = Scene::create();
  // Added to the scene at once, before the pool can release the layer.
  s->addChild(DemoLayer::create());
  return s;
}

bool DemoApp::launch() {
  Stage::instance().runWithScene(createScene());
  return true;
}

// AppGlue stops the stage's loop again after this hook, so stopping twice has to stay harmless.
void DemoApp::enterBackground() { Stage::instance().stopLoop(); }

void DemoApp::enterForeground() { Stage::instance().startLoop(); }

}  // namespace engine
