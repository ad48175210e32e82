#include "CircleStage.h"

#include <jansson.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

RefPtr<RenderTexture> drawOffScreen(Scene* scene) {
  if (!scene) return nullptr;
  const Size size = Stage::instance().getVisibleSize();
  RefPtr<RenderTexture> canvas(RenderTexture::create(size.width, size.height));
  if (!canvas) return nullptr;
  canvas->beginWithClear(Color4F(0, 0, 0, 1));
  canvas->drawNode(scene);
  canvas->end();
  return canvas;
}

}  // namespace

CircleStage::CircleStage(Platform platform, const std::string& language, long seed) {
  char tmpl[] = "/tmp/circle-test-XXXXXX";
  if (mkdtemp(tmpl)) dir = tmpl;

  host = Host::createHeadless();
  if (host->open(640, 1136, "circle test")) {
    Renderer* renderer = Renderer::create();
    renderer->setFrameTarget(host->framebuffer(), 640, 1136);
    glReady = true;
  }
  TextureCache::instance().setContentScale(2);

  Stage& stage = Stage::instance();
  stage.reset();
  stage.setViewSize(Size(640, 1136));
  stage.setDesignResolution(Size(320, 480));
  stage.setContentScale(2);
  stage.startLoop();

  FileSystem& files = FileSystem::instance();
  // A folder of the suite's own chunk files goes first, then the game's own search paths.
  chunkDir = dir + "/chunks";
  std::string mk = "mkdir -p '" + chunkDir + "/resources-iphonehd'";
  if (system(mk.c_str()) != 0) ELOG_WARN("test", "could not make %s", chunkDir.c_str());
  const std::string publish = ARCADE_PUBLISH_DIR;
  files.setSearchPaths({chunkDir, publish + "/circle", publish + "/prism", publish});
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(platform);
  Device::setLanguage(language);
  Device::setFixedClock(1700000000.0);

  auto backend = std::make_unique<RecorderAudio>();
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().reset();
  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logLines.push_back(tag + ": " + line);
  });

  srand48(seed);
}

CircleStage::~CircleStage() {
  Stage::instance().reset();
  Bridge::instance().reset();
  AutoreleasePool::instance().drain();
  setLogSink(nullptr);
  Audio::setInstance(nullptr);
  Settings::instance().close();
  Device::setClock(nullptr);
  Device::setPlatform(Platform::Android);
  TextureCache::instance().removeAll();
  if (glReady) Renderer::destroy();
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) ELOG_WARN("test", "could not remove %s", dir.c_str());
  }
}

void CircleStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void CircleStage::step(int frames) {
  for (int i = 0; i < frames; ++i) Stage::instance().step(1.0f / 60);
}

void CircleStage::tap(const Vec2& at) {
  Stage::instance().injectTouch(TouchPhase::Began, 0, at);
  Stage::instance().injectTouch(TouchPhase::Ended, 0, at);
}

Scene* CircleStage::runningScene() const { return Stage::instance().getRunningScene(); }

std::vector<std::string> CircleStage::sentNames() const {
  std::vector<std::string> names;
  for (const std::string& e : envelopes) {
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    const char* name = root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

void CircleStage::writeChunks(const std::string& json) {
  for (const char* name : {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11",
                           "l12", "l13", "l14", "l15", "l16", "l18", "l19", "l20"}) {
    std::ofstream out(chunkDir + "/resources-iphonehd/" + name + ".ccbi");
    out << json;
  }
}

void CircleStage::advance(float seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

bool CircleStage::loggedLine(const std::string& text) const {
  for (const std::string& l : logLines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool CircleStage::shot(const std::string& path) const {
  if (!glReady) return false;
  RefPtr<RenderTexture> canvas = drawOffScreen(runningScene());
  return canvas && canvas->saveToFile(path);
}

Color4B CircleStage::probe(const Vec2& at) const {
  if (!glReady) return Color4B(0, 0, 0, 0);
  RefPtr<RenderTexture> canvas = drawOffScreen(runningScene());
  if (!canvas) return Color4B(0, 0, 0, 0);
  return canvas->readPixel(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
}
