#include "engine/runtime/Runtime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/ActionManager.h"
#include "engine/audio/Audio.h"
#include "engine/base/Ref.h"
#include "engine/base/Service.h"
#include "engine/bridge/Bridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/render/GlResource.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneParseCache.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "engine/text/FontCache.h"

namespace engine {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime() : previous(current) {
  current = this;
  // An outer runtime keeps its sound backend for when this one ends.
  if (previous) {
    previous->outerAudio = Service<Audio>::find();
    Service<Audio>::set(nullptr);
  }
  // Each is made after what it uses and put in its slot at once, so the next one finds it.
  pool.reset(new AutoreleasePool());
  Service<AutoreleasePool>::set(pool.get());
  device.reset(new Device::State());
  Service<Device::State>::set(device.get());
  files.reset(new FileSystem());
  Service<FileSystem>::set(files.get());
  settings.reset(new Settings());
  Service<Settings>::set(settings.get());
  scheduler.reset(new Scheduler());
  Service<Scheduler>::set(scheduler.get());
  actions.reset(new ActionManager());
  Service<ActionManager>::set(actions.get());
  events.reset(new EventDispatcher());
  Service<EventDispatcher>::set(events.get());
  stage.reset(new Stage());
  Service<Stage>::set(stage.get());
  glResources.reset(new GlResources());
  Service<GlResources>::set(glResources.get());
  textures.reset(new TextureCache());
  Service<TextureCache>::set(textures.get());
  fonts.reset(new FontCache());
  Service<FontCache>::set(fonts.get());
  Audio::reset();
  bridge.reset(new Bridge());
  Service<Bridge>::set(bridge.get());
  loaders = new LoaderLibrary();
  Service<LoaderLibrary>::set(loaders);
  parsed.reset(new SceneParseCache());
  Service<SceneParseCache>::set(parsed.get());
  connect();
}

void Runtime::connect() {
  TextureCache* cache = textures.get();
  FontCache* glyphs = fonts.get();
  // A scene asked to run: its sheets load (and the font pages go up) before its first frame;
  // while the uploads wait for the decoders, the shaders warm up. The scene it replaced gone:
  // what nothing holds is let go.
  stage->setSceneHooks(
      [cache] {
        cache->preloadSheets();
        cache->settlePending([] {
          Renderer* r = Renderer::instance();
          return r && r->warmUpStep();
        });
      },
      [cache] { cache->releaseUnused(); });
  cache->addPreloadStep([glyphs] { glyphs->uploadPending(); });
  // A picture drawn while a worker still decodes it is finished on the spot.
  Texture::setPendingHandler([cache](Texture& t) { cache->decoding.settle(t); });
}

void Runtime::install() {
  Service<AutoreleasePool>::set(pool.get());
  Service<Device::State>::set(device.get());
  Service<FileSystem>::set(files.get());
  Service<Settings>::set(settings.get());
  Service<Scheduler>::set(scheduler.get());
  Service<ActionManager>::set(actions.get());
  Service<EventDispatcher>::set(events.get());
  Service<Stage>::set(stage.get());
  Service<GlResources>::set(glResources.get());
  Service<TextureCache>::set(textures.get());
  Service<FontCache>::set(fonts.get());
  Service<Bridge>::set(bridge.get());
  Service<LoaderLibrary>::set(loaders);
  Service<SceneParseCache>::set(parsed.get());
  Service<Audio>::set(outerAudio);
  outerAudio = nullptr;
  TextureCache* cache = textures.get();
  Texture::setPendingHandler([cache](Texture& t) { cache->decoding.settle(t); });
}

Runtime::~Runtime() {
  if (current != this) {
    std::fprintf(stderr, "engine: a runtime ended while a later one still runs\n");
    std::abort();
  }
  // The scenes leave while every service is still there.
  stage->reset();
  stage->setDrawHook(nullptr);
  pool->drain();
  // The parts' GL objects go while a context may still be current; then the parts themselves.
  if (glStarted && hasGl()) endGl();
  endParts();
  glEnds.clear();
  pool->drain();

  // From the last made to the first; each slot empties as its service goes.
  Service<SceneParseCache>::set(nullptr);
  parsed.reset();
  Service<LoaderLibrary>::set(nullptr);
  loaders->release();
  loaders = nullptr;
  bridge->reset();
  Service<Bridge>::set(nullptr);
  bridge.reset();
  Audio::end();
  Service<FontCache>::set(nullptr);
  fonts.reset();
  Texture::setPendingHandler(nullptr);
  textures->removeAll();
  Service<TextureCache>::set(nullptr);
  textures.reset();
  Service<GlResources>::set(nullptr);
  glResources.reset();
  stage->setSceneHooks(nullptr, nullptr);
  Service<Stage>::set(nullptr);
  stage.reset();
  Service<EventDispatcher>::set(nullptr);
  events.reset();
  Service<ActionManager>::set(nullptr);
  actions.reset();
  Service<Scheduler>::set(nullptr);
  scheduler.reset();
  settings->close();
  Service<Settings>::set(nullptr);
  settings.reset();
  Service<FileSystem>::set(nullptr);
  files.reset();
  Service<Device::State>::set(nullptr);
  device.reset();
  pool->drain();
  Service<AutoreleasePool>::set(nullptr);
  pool.reset();

  current = previous;
  if (previous) previous->install();
}

void Runtime::endParts() {
  // The last made first; a part's end may still use the ones made before it.
  while (!parts.empty()) {
    Part p = std::move(parts.back());
    parts.pop_back();
    p.end();
  }
  runningApp = nullptr;
}

Runtime* Runtime::find() { return current; }

Runtime& Runtime::get() {
  if (!current) serviceMissing("Runtime");
  return *current;
}

Renderer& Runtime::startGl(uint32_t framebuffer, int w, int h) {
  Renderer* r = Renderer::create();
  glStarted = true;
  r->setFrameTarget(framebuffer, w, h);
  return *r;
}

void Runtime::endGl() {
  for (auto it = glEnds.rbegin(); it != glEnds.rend(); ++it) (*it)();
  pool->drain();
  textures->removeAll();
  if (Renderer::instance()) Renderer::destroy();
}

bool Runtime::hasGl() const { return Renderer::instance() != nullptr; }

void Runtime::onGlEnd(std::function<void()> drop) { glEnds.push_back(std::move(drop)); }

}  // namespace engine
