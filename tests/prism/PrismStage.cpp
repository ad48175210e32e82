/*
 * Builds a complete headless game environment for one test and takes it down again in the
 * destructor. The engine's parts are process-wide singletons, so two of these objects alive at
 * once would overwrite each other's setup. Touches are injected first and take effect when step
 * advances the stage by fixed frames. Bridge messages and log lines flow through sinks into
 * vectors that the tests query. Drawing stays off until enableDrawing installs a hook, and pixel
 * and shot then read back the frame it rendered.
 */
#include "PrismStage.h"

#include <jansson.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/host/Host.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "Shared/QMHelper.h"

using namespace engine;

PrismStage::PrismStage(Platform platform, const std::string& language, long seed) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/prism-test-XXXXXX";
  if (mkdtemp(tmpl)) dir = tmpl;

  host = Host::createHeadless();
  // On failure glReady stays false and the rest of the setup still runs, so a test has to check
  // ok() first.
  if (host->open(640, 1136, "prism test")) {
    Renderer* renderer = Renderer::create();
    renderer->setFrameTarget(host->framebuffer(), 640, 1136);
    glReady = true;
  }
  TextureCache::instance().setContentScale(2);

  Stage& stage = Stage::instance();
  stage.reset();
  stage.setViewSize(Size(640, 1136));
  // 640 pixels across 320 points gives 2 pixels to a point, the factor pixel() relies on.
  stage.setDesignResolution(Size(320, 480));
  stage.setContentScale(2);
  stage.startLoop();

  FileSystem& files = FileSystem::instance();
  files.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/prism", ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(platform);
  Device::setLanguage(language);
  Device::setFixedClock(1700000000.0);

  auto backend = std::make_unique<RecorderAudio>();
  // The raw pointer is taken before the move hands ownership to Audio; it is good until the
  // destructor sets the instance to null.
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().reset();
  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  // The sink captures this, so the destructor must unset it before logLines goes away.
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logLines.push_back(tag + ": " + line);
  });

  // The guide shows once a process; every suite starts as a fresh process would.
  QMHelper::getInstance()->setHasShownTut(false);
  srand48(seed);
}

PrismStage::~PrismStage() {
  Stage::instance().setDrawHook(nullptr);
  Stage::instance().reset();
  Bridge::instance().reset();
  // Draining comes after the stage and bridge resets, so objects they let go of are freed while
  // the textures and renderer still exist.
  AutoreleasePool::instance().drain();
  setLogSink(nullptr);
  Audio::setInstance(nullptr);
  Settings::instance().close();
  Device::setClock(nullptr);
  Device::setPlatform(Platform::Android);
  // Textures go before the renderer, and the renderer before the host that owns the surface.
  TextureCache::instance().removeAll();
  if (glReady) Renderer::destroy();
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    // The log sink is already unset here, so this warning does not land in logLines.
    if (system(cmd.c_str()) != 0) ELOG_WARN("test", "could not remove %s", dir.c_str());
  }
}

void PrismStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void PrismStage::step(int frames) {
  // The step is fixed, so 60 frames are one second of game time however fast the machine runs.
  for (int i = 0; i < frames; ++i) Stage::instance().step(1.0f / 60);
}

void PrismStage::tap(const Vec2& at) {
  Stage::instance().injectTouch(TouchPhase::Began, 0, at);
  Stage::instance().injectTouch(TouchPhase::Ended, 0, at);
}

Scene* PrismStage::runningScene() const { return Stage::instance().getRunningScene(); }

std::vector<std::string> PrismStage::sentNames() const {
  std::vector<std::string> names;
  for (const std::string& e : envelopes) {
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    // The name is borrowed from root, so it is copied into the vector before json_decref. Text
    // that does not parse, or has no such name, becomes "?", which keeps the indexes in line with
    // sent().
    const char* name = root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

bool PrismStage::loggedLine(const std::string& text) const {
  for (const std::string& l : logLines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void PrismStage::down(int id, const Vec2& at) { Stage::instance().injectTouch(TouchPhase::Began, id, at); }
void PrismStage::up(int id, const Vec2& at) { Stage::instance().injectTouch(TouchPhase::Ended, id, at); }
void PrismStage::cancel(int id, const Vec2& at) {
  Stage::instance().injectTouch(TouchPhase::Cancelled, id, at);
}
void PrismStage::setClock(double seconds) { Device::setFixedClock(seconds); }

void PrismStage::enableDrawing() {
  if (!glReady) return;
  Stage::instance().setDrawHook([](Scene* scene, float black) {
    Renderer* r = Renderer::instance();
    Stage& st = Stage::instance();
    r->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
    r->clear(Color4F(0, 0, 0, 1));
    if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
    // Drawn after the scene so that it covers it; black at 0.5 gives alpha 127, the fraction being
    // cut.
    if (black > 0) r->drawFullScreen(Color4B(0, 0, 0, static_cast<uint8_t>(black * 255)));
    r->endFrame();
  });
}

Color4B PrismStage::pixel(const Vec2& at) const {
  Renderer* r = Renderer::instance();
  if (!glReady || !r) return Color4B(0, 0, 0, 0);
  const int w = r->getFramePixelsWide(), h = r->getFramePixelsHigh();
  const std::vector<uint8_t> px = r->readFrame();  // bottom row first
  const Vec2 origin = Stage::instance().getVisibleOrigin();
  // Both the frame and design points count y upwards, so no flip is needed. With the origin at 0,
  // point (160, 20) is pixel (320, 40), and its bytes start at (40 * 640 + 320) * 4 = 103680.
  const int x = static_cast<int>((at.x - origin.x) * 2), y = static_cast<int>((at.y - origin.y) * 2);
  if (x < 0 || y < 0 || x >= w || y >= h) return Color4B(0, 0, 0, 0);
  const size_t i = (static_cast<size_t>(y) * w + x) * 4;
  return Color4B(px[i], px[i + 1], px[i + 2], px[i + 3]);
}

bool PrismStage::shot(const std::string& path) const {
  Renderer* r = Renderer::instance();
  if (!glReady || !r) return false;
  const int w = r->getFramePixelsWide(), h = r->getFramePixelsHigh();
  // The frame comes bottom row first and an image file starts at the top. Alpha is then forced to
  // 255 so that blending leftovers do not make the picture see-through.
  std::vector<uint8_t> px = Image::flipRows(r->readFrame(), w, h);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return Image::save(path, px.data(), w, h);
}
