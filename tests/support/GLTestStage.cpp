/*
 * Gives a test a real GL surface and lets it read back what was drawn there. The constructor opens
 * a headless host and starts the renderer on its framebuffer. From there a test either hands a
 * node tree to draw(), or gives a scene to run() and lets step() drive it through the Stage's draw
 * hook. Both ways end in the same framebuffer, which pixel() and at() read. Test pictures are
 * written as PNG files to a temp folder and loaded through the texture cache.
 */
#include "support/GLTestStage.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/host/Host.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace support {

GLTestStage::GLTestStage(int pw, int ph, float s) : w(pw), h(ph), scale(s) {
  char tmpl[] = "/tmp/gltest-XXXXXX";
  if (mkdtemp(tmpl)) dir = tmpl;
  host = Host::createHeadless();
  // When the surface cannot be opened, renderer stays null: ok() is false, draw() does nothing and
  // pixel() gives transparent black.
  if (!host->open(w, h, "test")) return;
  renderer = &Runtime::get().startGl(host->framebuffer(), w, h);
  TextureCache::instance().setContentScale(scale);
}

GLTestStage::~GLTestStage() {
  // The scenes leave and the GL objects go while the context is current; the rest ends with
  // the test's runtime.
  if (staged) {
    // Needed only after run(), which installed a hook that captures this object; the hook must not
    // outlive it.
    Stage::instance().reset();
    Stage::instance().setDrawHook(nullptr);
  }
  if (renderer) Runtime::get().endGl();
  TextureCache::instance().setContentScale(1);
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }
}

void GLTestStage::draw(Node* root, const Color4F& clear) {
  if (!renderer) return;
  Size ws = worldSize();
  renderer->beginFrame(Rect(0, 0, ws.width, ws.height));
  renderer->clear(clear);
  if (root) root->visit(renderer, AffineTransform::IDENTITY, true);
  renderer->endFrame();
}

void GLTestStage::run(Scene* scene) {
  Stage& st = Stage::instance();
  staged = true;
  st.setViewSize(Size((float)w, (float)h));
  // The design width follows from the surface, 640 / 2 = 320 points at the defaults, while the
  // height passed is a fixed 480.
  st.setDesignResolution(Size(w / scale, 480));
  st.setContentScale(scale);
  st.setDrawHook([this, &st](Scene* s, float black) {
    renderer->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
    renderer->clear(Color4F(0, 0, 0, 1));
    if (s) s->visit(renderer, AffineTransform::IDENTITY, true);
    // The fade goes over the finished scene, as black whose alpha is rounded: 0.5 * 255 = 127.5
    // becomes 128.
    if (black > 0) renderer->drawFullScreen(Color4B(0, 0, 0, (uint8_t)std::lround(black * 255)));
    renderer->endFrame();
  });
  st.runWithScene(scene);
}

void GLTestStage::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Stage::instance().step(dt);
}

Color4B GLTestStage::pixel(int x, int y) const {
  return renderer ? renderer->readPixel(x, y) : Color4B(0, 0, 0, 0);
}

Color4B GLTestStage::at(const Vec2& p) const {
  // At scale 2 the point (10.3, 5) falls in pixel (20, 10). Flooring, unlike a bare cast, keeps a
  // point just outside the left edge outside: -0.4 becomes -1, not 0.
  return pixel((int)std::floor(p.x * scale), (int)std::floor(p.y * scale));
}

std::string GLTestStage::writePng(const std::string& name, int iw, int ih,
                                  const std::function<Color4B(int, int)>& pixelAt) {
  std::vector<uint8_t> px((size_t)iw * ih * 4);
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      Color4B c = pixelAt(x, y);
      // Rows follow one another from y = 0, four bytes a pixel: with iw = 4, pixel (1, 2) starts
      // at (2 * 4 + 1) * 4 = 36.
      uint8_t* p = &px[((size_t)y * iw + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  std::string path = dir + "/" + name;
  Image::save(path, px.data(), iw, ih);
  return path;
}

Texture* GLTestStage::makeTexture(const std::string& name, int iw, int ih,
                                  const std::function<Color4B(int, int)>& pixelAt) {
  // Uploaded now, as a scene's pictures are before its first frame.
  Texture* t = TextureCache::instance().addImage(writePng(name, iw, ih, pixelAt));
  TextureCache::instance().settlePending();
  return t;
}

Texture* GLTestStage::solidTexture(const std::string& name, int iw, int ih, Color4B c) {
  return makeTexture(name, iw, ih, [c](int, int) { return c; });
}

// Alpha counts like the colours, and the limit is inclusive: with t = 3, 252 matches 255 but 251
// does not.
bool near(const Color4B& a, const Color4B& b, int t) {
  return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t &&
         std::abs(a.a - b.a) <= t;
}

std::string str(const Color4B& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

}  // namespace support
