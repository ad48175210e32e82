/*
 * Builds a game's whole runtime on the engine's process-wide singletons, then lets a test drive it
 * by hand. The constructor sets up the surface, stage, files, settings, device, audio and bridge,
 * and seeds the random numbers last. After that nothing moves until a test calls step(): touches
 * are injected at once, while time passes only in steps of 1/60 s. The bridge and log sinks write
 * into this object's own lists, which the query methods read. The destructor unwinds the same
 * singletons, so two of these objects must not be alive together.
 */
#include "GameStage.h"

#include <jansson.h>
#include <stdlib.h>

#include <cstdlib>

#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/files/FileSystem.h"
#include "engine/host/Host.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

GameStage::GameStage(const std::string& game, Platform platform, const std::string& language,
                     long seed) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array. On failure dir
  // stays empty and the destructor has no folder to remove.
  char tmpl[] = "/tmp/game-test-XXXXXX";
  if (mkdtemp(tmpl)) dir = tmpl;

  host = Host::createHeadless();
  if (host->open(640, 1136, "game test")) {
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
  if (glReady) {
    stage.setDrawHook([](Scene* scene, float black) {
      Renderer* r = Renderer::instance();
      Stage& st = Stage::instance();
      r->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
      r->clear(Color4F(0, 0, 0, 1));
      if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
      if (black > 0) r->drawFullScreen(Color4B(0, 0, 0, (uint8_t)(black * 255)));
      r->endFrame();
    });
  }

  FileSystem& files = FileSystem::instance();
  files.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/" + game, ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(platform);
  Device::setLanguage(language);
  Device::setFixedClock(1700000000.0);

  auto backend = std::make_unique<RecorderAudio>();
  // The raw pointer is taken before the move, which leaves backend empty. Audio owns the recorder
  // from then on, so audio() is valid only until the destructor replaces the instance.
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().reset();
  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logLines.push_back(tag + ": " + line);
  });

  QMHelper::getInstance();  // the library seeds first; the suite's seed wins
  srand48(seed);
}

// The stage is reset and the pool drained before audio, textures and the renderer go, so nodes
// released here can still reach them. The log sink captures this object and has to be cleared
// before its members are destroyed.
GameStage::~GameStage() {
  Stage::instance().reset();
  Stage::instance().setDrawHook(nullptr);
  Bridge::instance().reset();
  AutoreleasePool::instance().drain();
  setLogSink(nullptr);
  Audio::setInstance(nullptr);
  Settings::instance().close();
  Device::setClock(nullptr);
  Device::setPlatform(Platform::Android);
  Device::setLanguage("en");
  TextureCache::instance().removeAll();
  if (glReady) Renderer::destroy();
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) ELOG_WARN("test", "could not remove %s", dir.c_str());
  }
}

void GameStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void GameStage::step(int frames) {
  for (int i = 0; i < frames; ++i) Stage::instance().step(1.0f / 60);
}

void GameStage::down(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Began, id, at);
}
void GameStage::move(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Moved, id, at);
}
void GameStage::up(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Ended, id, at);
}
void GameStage::cancel(const Vec2& at, int id) {
  Stage::instance().injectTouch(TouchPhase::Cancelled, id, at);
}
// Both phases are injected with no frame between them; callers step afterwards to let the game
// react.
void GameStage::tap(const Vec2& at) {
  down(at);
  up(at);
}

Scene* GameStage::runningScene() const { return Stage::instance().getRunningScene(); }

// Gives one name per envelope, in order, with "?" for text that does not parse or has no string
// name, so indexes match sent(). The name belongs to root and is copied before root is released.
std::vector<std::string> GameStage::sentNames() const {
  std::vector<std::string> names;
  for (const std::string& e : envelopes) {
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    const char* name =
        root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

bool GameStage::loggedLine(const std::string& text) const {
  for (const std::string& l : logLines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool GameStage::shot(const std::string& path) const {
  Renderer* r = Renderer::instance();
  if (!r) return false;
  int w = r->getFramePixelsWide(), h = r->getFramePixelsHigh();
  std::vector<uint8_t> px = Image::flipRows(r->readFrame(), w, h);
  // Alpha is byte 3 of each four-byte pixel; forcing it to 255 keeps blended areas from looking
  // see-through in the picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return Image::save(path, px.data(), w, h);
}
