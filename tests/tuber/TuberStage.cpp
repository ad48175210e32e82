/*
 * Builds the world a game test plays in and tears it down again: a headless host with a renderer,
 * then the stage, files, settings, device, audio and bridge. Most of these are process-wide
 * singletons, so one TuberStage has to be gone before the next is made. Tests drive it by
 * injecting touches and stepping frames by hand, on a clock that moves only with those steps or
 * addClock. They then read back what happened from recorded effects, bridge envelopes, log lines
 * or a drawn frame.
 */
#include "TuberStage.h"

#include <jansson.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>

#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/files/FileSystem.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {
// True only while a renderer exists. Without one, shot and probe give up early and the destructor
// has no renderer to destroy.
bool glReady = false;
}

TuberStage::TuberStage(Platform platform, const std::string& language) {
  char tmpl[] = "/tmp/tuber-test-XXXXXX";
  // mkdtemp writes the final name into tmpl itself, so the array must be writable.
  if (mkdtemp(tmpl)) dir = tmpl;

  host = Host::createHeadless();
  glReady = false;
  if (host->open(640, 1136, "tuber test")) {
    Renderer* renderer = Renderer::create();
    renderer->setFrameTarget(host->framebuffer(), 640, 1136);
    glReady = true;
  }
  TextureCache::instance().setContentScale(2);

  Stage& stage = Stage::instance();
  stage.reset();
  stage.setViewSize(Size(640, 1136));
  // 640 pixels over 320 points gives two pixels a point, the same factor as the content scale and
  // the one probe multiplies by.
  stage.setDesignResolution(Size(320, 480));
  stage.setContentScale(2);
  stage.startLoop();

  FileSystem& files = FileSystem::instance();
  files.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/tuber", ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(platform);
  Device::setLanguage(language);
  // This clock and the two sinks below capture this, so the destructor has to take them off before
  // the object goes.
  Device::setClock([this] { return clock; });
  // The texts of this language (the service node outlives every stage).
  QMHelper::getInstance()->loadStrings("Strings.plist");

  auto backend = std::make_unique<RecorderAudio>();
  // The plain pointer is taken before the move hands ownership to Audio, and is good until the
  // destructor sets another instance.
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().reset();
  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logLines.push_back(tag + ": " + line);
  });
}

// Goes from the users to what they use: scenes and pooled objects first, then textures, then the
// renderer, and the host last. Closing the host earlier would leave textures to be freed without
// their context.
TuberStage::~TuberStage() {
  Stage::instance().reset();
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

void TuberStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void TuberStage::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // The clock moves before the frame, so code run in that frame already reads the new time.
    clock += 1.0 / 60;
    Stage::instance().step(1.0f / 60);
  }
}

// Rounds up to whole frames: 0.35 s is 21 frames and 0.01 s is 1. The small subtraction keeps a
// product that lands a hair above a whole number from costing an extra frame.
void TuberStage::advance(double seconds) { step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

// Both phases arrive with no frame between them, so a test steps afterwards to let the game's
// frame work run.
void TuberStage::tap(const Vec2& at) {
  Stage::instance().injectTouch(TouchPhase::Began, 0, at);
  Stage::instance().injectTouch(TouchPhase::Ended, 0, at);
}

void TuberStage::tapNode(Node* node) {
  const Size s = node->getContentSize();
  // The middle is converted from the node's own space, so its scale, position and ancestors at
  // this moment all count.
  tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

// Moves the wall clock alone: no frame runs, so actions and frame timers stay where they are.
void TuberStage::addClock(double seconds) { clock += seconds; }

Scene* TuberStage::runningScene() const { return Stage::instance().getRunningScene(); }

int TuberStage::effectCount(const std::string& file) const {
  int n = 0;
  for (const std::string& f : recorder->effectFiles()) n += f == file;
  return n;
}

std::vector<std::string> TuberStage::sentNames() const {
  std::vector<std::string> names;
  for (const std::string& e : envelopes) {
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    // An envelope that does not parse or has no such string yields "?", so the result keeps one
    // entry per envelope, in order. The text belongs to root and must be copied before the decref.
    const char* name = root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

void TuberStage::reply(const std::string& json) { Bridge::instance().receive(json); }

bool TuberStage::loggedLine(const std::string& text) const {
  for (const std::string& l : logLines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool TuberStage::shot(const std::string& name) const {
  const std::string path = std::string(TUBER_SHOT_DIR) + "/" + name;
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

// Takes a position in points. Without a renderer, scene or canvas the result has alpha 0, which
// tells it apart from the opaque black of a spot where nothing is drawn.
Color4B TuberStage::probe(const Vec2& at) const {
  Scene* scene = runningScene();
  if (!glReady || !scene) return Color4B(0, 0, 0, 0);
  const Size size = Stage::instance().getVisibleSize();
  RefPtr<RenderTexture> canvas(RenderTexture::create(size.width, size.height));
  if (!canvas) return Color4B(0, 0, 0, 0);
  canvas->beginWithClear(Color4F(0, 0, 0, 1));
  canvas->drawNode(scene);
  canvas->end();
  return canvas->readPixel(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
}
