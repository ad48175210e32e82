/*
 * Plays a game scene under a test's control and records what comes out of it. The constructor
 * makes a fresh runtime, opens a headless surface, and points the Stage, file search, settings,
 * device, audio, bridge and log at values or recorders held for this object. A test then injects
 * touches, moves time on in fixed steps, and looks at the kept envelopes, log lines, effects or
 * pixels. The callbacks installed here use this object's members, so the order of teardown
 * matters.
 */
#include "support/GameStage.h"

#include <jansson.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/draw/RenderTexture.h"
#include "engine/files/FileSystem.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr int kPixelsWide = 640;
constexpr float kDt = 1.0f / 60;

// The running scene drawn off screen, or null.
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

void drawFrame(Scene* scene, float black) {
  Renderer* r = Renderer::instance();
  Stage& st = Stage::instance();
  r->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
  r->clear(Color4F(0, 0, 0, 1));
  if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
  // The cast drops the fraction, so black = 0.5 gives 127.5 and an alpha of 127.
  if (black > 0) r->drawFullScreen(Color4B(0, 0, 0, static_cast<uint8_t>(black * 255)));
  r->endFrame();
}

}  // namespace

namespace support {

// Only the game's own folder is listed, since the constructor adds the publish root behind it.
// Frame drawing and the running clock keep their defaults, both off.
GameStage::Setup GameStage::Setup::game(const std::string& name, Platform platform,
                                        const std::string& language, long seed) {
  Setup s;
  s.name = name;
  s.folders = {name};
  s.platform = platform;
  s.language = language;
  s.seed = seed;
  return s;
}

GameStage::GameStage(const std::string& game, Platform platform, const std::string& language,
                     long seed)
    : GameStage([&] {
        // A delegating constructor needs the finished Setup in one expression, and Setup::game()
        // leaves drawFrames off, so a lambda builds and adjusts it.
        Setup s = Setup::game(game, platform, language, seed);
        s.drawFrames = true;
        return s;
      }()) {}

GameStage::GameStage(const Setup& setup)
    : runtime(std::make_unique<Runtime>()), clockRuns(setup.clockRuns) {
  std::string tmpl = "/tmp/" + setup.name + "-test-XXXXXX";
  // mkdtemp replaces the X's in place, hence the writable data(). On failure dir stays empty,
  // which the destructor takes as nothing to remove.
  if (mkdtemp(tmpl.data())) dir = tmpl;

  const int high = setup.pixelHeight;
  host = Host::createHeadless();
  // A surface that fails to open does not end the setup. The services below are still configured,
  // but glReady stays false, so no draw hook is installed, shot() returns false and probe() gives
  // transparent black.
  if (host->open(kPixelsWide, high, setup.name + " test")) {
    Runtime::get().startGl(host->framebuffer(), kPixelsWide, high);
    glReady = true;
  }
  TextureCache::instance().setContentScale(2);

  // The runtime is fresh: only what differs from its start is set.
  Stage& stage = Stage::instance();
  stage.setViewSize(Size(kPixelsWide, static_cast<float>(high)));
  stage.setDesignResolution(Size(320, 480));
  stage.setContentScale(2);
  stage.startLoop();
  drawFrames = setup.drawFrames && glReady;
  if (drawFrames) stage.setDrawHook(drawFrame);

  FileSystem& files = FileSystem::instance();
  // The order decides which file wins: folders {a, b} give root/a, root/b, then root, so a game's
  // own file hides a shared one of the same name.
  std::vector<std::string> paths;
  for (const std::string& folder : setup.folders)
    paths.push_back(std::string(ARCADE_PUBLISH_DIR) + "/" + folder);
  paths.push_back(ARCADE_PUBLISH_DIR);
  files.setSearchPaths(paths);
  files.setResolutionOrder({"resources-iphonehd"});
  files.setWritableDir(dir + "/");
  Settings::instance().open(dir);

  Device::setPlatform(setup.platform);
  Device::setLanguage(setup.language);
  // The lambda reads the member on each call, so addClock() and a running clock show at once
  // without setting it again.
  Device::setClock([this] { return clock; });

  auto backend = std::make_unique<RecorderAudio>();
  // The plain pointer is taken before the unique_ptr is moved away; audio() and effectCount() go
  // on reading through it.
  recorder = backend.get();
  Audio::setInstance(std::move(backend));

  Bridge::instance().attachToStage();
  Bridge::instance().setSink([this](const std::string& e) { envelopes.push_back(e); });
  logText.reserve(64 * 1024);
  logEnds.reserve(1024);
  // Lines are joined without separators and only their end offsets are kept: "a: x" and then "b:
  // yz" give the text "a: xb: yz" with ends 4 and 9.
  setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
    logText.append(tag).append(": ").append(line);
    logEnds.push_back(logText.size());
  });

  // The service lives as long as the stage's runtime; made first, it seeds from the clock and
  // the seed wins.
  if (setup.service == Service::Made) QMHelper::getInstance();
  if (setup.service == Service::TextsLoaded) QMHelper::getInstance()->loadStrings("Strings.plist");
  // This tests whether a seed is present, not its value, so a seed of 0 is still applied.
  if (setup.seed) srand48(*setup.seed);
}

GameStage::~GameStage() {
  // The scenes leave and the GL objects go while the context is current, then the runtime
  // ends every service, while the sinks and the clock it may still call are alive.
  Stage::instance().reset();
  if (glReady) Runtime::get().endGl();
  runtime.reset();
  // Cleared only after the runtime has ended, so lines logged during its shutdown still find
  // logText alive.
  setLogSink(nullptr);
  if (host) host->close();
  if (!dir.empty()) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) ELOG_WARN("test", "could not remove %s", dir.c_str());
  }
}

void GameStage::run(Scene* scene) { Stage::instance().runWithScene(scene); }

void GameStage::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // The clock moves before the frame runs, so code called in that step already sees the new
    // time.
    if (clockRuns) clock += 1.0 / 60;
    Stage::instance().step(kDt);
  }
}

// The small subtraction absorbs floating-point noise: a product a hair above 6 still gives 6
// frames, while 0.11 s gives 6.6 and rounds up to 7.
void GameStage::advance(double seconds) { step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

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

void GameStage::tap(const Vec2& at) {
  down(at);
  up(at);
}

void GameStage::tapNode(Node* node) {
  const Size s = node->getContentSize();
  // The middle is converted to world space now, while the touch is handled at the next step, so a
  // node that moves in between may be missed.
  tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

Scene* GameStage::runningScene() const { return Stage::instance().getRunningScene(); }

int GameStage::effectCount(const std::string& file) const {
  int n = 0;
  // Each comparison adds 0 or 1; the name must match the recorded one exactly.
  for (const std::string& f : recorder->effectFiles()) n += f == file;
  return n;
}

std::vector<std::string> GameStage::sentNames() const {
  std::vector<std::string> names;
  // Text that does not parse, or has no string under the key, yields "?", so the result has one
  // entry per envelope and its indexes match sent().
  for (const std::string& e : envelopes) {
    json_error_t err;
    json_t* root = json_loads(e.c_str(), 0, &err);
    const char* name =
        root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    // The name points into the parsed tree, so it is copied before json_decref releases that;
    // json_decref accepts the null of a failed parse.
    names.push_back(name ? name : "?");
    json_decref(root);
  }
  return names;
}

void GameStage::reply(const std::string& json) { Bridge::instance().receive(json); }

std::vector<std::string> GameStage::logged() const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end : logEnds) {
    // Each line runs from the previous end to its own: ends 4 and 9 cut out [0, 4) and [4, 9).
    lines.push_back(logText.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool GameStage::loggedLine(const std::string& text) const {
  const std::string_view all(logText);
  size_t start = 0;
  for (size_t end : logEnds) {
    // Views avoid copying the lines, and searching them one at a time keeps a match from spanning
    // two: after "a: x" and "b: yz", "xb" is not found.
    if (all.substr(start, end - start).find(text) != std::string_view::npos) return true;
    start = end;
  }
  return false;
}

bool GameStage::shot(const std::string& path) const {
  if (!glReady) return false;
  // The scene is drawn anew here, so this works without drawFrames and leaves no need for a step
  // first.
  RefPtr<RenderTexture> canvas = drawOffScreen(runningScene());
  return canvas && canvas->saveToFile(path);
}

Color4B GameStage::probe(const Vec2& at) const {
  if (!glReady) return Color4B(0, 0, 0, 0);
  RefPtr<RenderTexture> canvas = drawOffScreen(runningScene());
  if (!canvas) return Color4B(0, 0, 0, 0);
  // The canvas is made in points but read in pixels, two per point: (10, 20) reads pixel (20, 40).
  return canvas->readPixel(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
}

}  // namespace support
