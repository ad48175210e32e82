/*
 * Sets up the engine's shared singletons for a test without a window: a headless host, a temporary
 * data folder, a clock that stands still, recording audio, and sinks that collect bridge messages
 * and log lines. Tests then run a scene, push it on in steps of 1/60 s and read back what was
 * collected or drawn. The singletons belong to the whole process, so two of these stages alive at
 * once would overwrite each other's setup. The destructor undoes the setup in an order that lets
 * nodes and textures go before the renderer does.
 */
#include "NebulaStage.h"

#include <jansson.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "Shared/QMHelper.h"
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

NebulaStage::NebulaStage(Platform platform, const std::string& language, long seed) {
  char tmpl[] = "/tmp/nebula-test-XXXXXX";
  // mkdtemp writes the final name into the array itself, so tmpl can't be a string literal. On
  // failure dir stays empty, and the destructor then has no folder to remove.
  if (mkdtemp(tmpl)) dir = tmpl;

  host = Host::createHeadless();
  // If the host can't open, glReady stays false and the scene logic can still be stepped; shot()
  // then returns false and probe() gives transparent black.
  if (host->open(640, 1136, "nebula test")) {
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
  files.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/nebula",
                       std::string(ARCADE_PUBLISH_DIR) + "/prism", ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(platform);
  Device::setLanguage(language);
  Device::setFixedClock(1700000000.0);

  auto backend = std::make_unique<RecorderAudio>();
  // The plain pointer has to be taken before the move, which leaves backend empty. It owns nothing
  // and is of no use once the audio instance is replaced.
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().reset();
  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  // This lambda and the bridge's capture this, so they must be detached before the lists they fill
  // are destroyed.
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logLines.push_back(tag + ": " + line);
  });

  // Seeds the generator from the clock first; the texts of this stage's language.
  QMHelper::getInstance()->loadStrings("Strings.plist");
  // Has to follow the first use of the helper, whose clock seed would otherwise win and make
  // random places differ from run to run.
  srand48(seed);
}

NebulaStage::~NebulaStage() {
  Stage::instance().reset();
  Bridge::instance().reset();
  AutoreleasePool::instance().drain();
  setLogSink(nullptr);
  Audio::setInstance(nullptr);
  Settings::instance().close();
  Device::setClock(nullptr);
  Device::setPlatform(Platform::Android);
  // Textures are dropped while the renderer still exists, and the host that provides its
  // framebuffer closes last.
  TextureCache::instance().removeAll();
  if (glReady) Renderer::destroy();
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) ELOG_WARN("test", "could not remove %s", dir.c_str());
  }
}

void NebulaStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void NebulaStage::step(int frames) {
  for (int i = 0; i < frames; ++i) Stage::instance().step(1.0f / 60);
}

void NebulaStage::tap(const Vec2& at) {
  Stage::instance().injectTouch(TouchPhase::Began, 0, at);
  Stage::instance().injectTouch(TouchPhase::Ended, 0, at);
}

void NebulaStage::touch(TouchPhase phase, int id, const Vec2& at) {
  Stage::instance().injectTouch(phase, id, at);
}

Scene* NebulaStage::runningScene() const { return Stage::instance().getRunningScene(); }

std::vector<std::string> NebulaStage::sentNames() const {
  std::vector<std::string> names;
  for (const std::string& e : envelopes) {
    // An envelope that doesn't parse or has no name yields "?", so the indexes still match those
    // of the envelopes. The name points into the parsed tree and is copied into the list before
    // json_decref frees it; json_decref accepts null.
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    const char* name =
        root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

bool NebulaStage::loggedLine(const std::string& text) const {
  for (const std::string& l : logLines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool NebulaStage::shot(const std::string& path) const {
  Scene* scene = runningScene();
  if (!glReady || !scene) return false;
  const Size size = Stage::instance().getVisibleSize();
  RefPtr<RenderTexture> canvas(RenderTexture::create(size.width, size.height));
  if (!canvas) return false;
  canvas->beginWithClear(Color4F(0, 0, 0, 1));
  canvas->drawNode(scene);
  canvas->end();
  return canvas->saveToFile(path);
}

Color4B NebulaStage::probe(const Vec2& at) const {
  Scene* scene = runningScene();
  if (!glReady || !scene) return Color4B(0, 0, 0, 0);
  const Size size = Stage::instance().getVisibleSize();
  RefPtr<RenderTexture> canvas(RenderTexture::create(size.width, size.height));
  if (!canvas) return Color4B(0, 0, 0, 0);
  canvas->beginWithClear(Color4F(0, 0, 0, 1));
  canvas->drawNode(scene);
  canvas->end();
  // Points become pixels at the content scale of 2, so (100, 274) reads pixel (200, 548).
  return canvas->readPixel(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
}
