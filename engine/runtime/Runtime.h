#pragma once
// The engine runtime: the one object that owns the process-wide services. A host makes it (the
// desktop runner, the Android glue, each test), before anything asks for a service; every
// `instance()` accessor forwards to it.
//
// Made in this order, each after what it uses, and ended in the reverse order:
//
//   1  AutoreleasePool   objects autoreleased until the frame's drain
//   2  Device            language, platform, wall clock
//   3  FileSystem        search paths, sources, writable folder
//   4  Settings          the settings store (opened by the host)
//   5  Scheduler         per-frame updates and timers
//   6  ActionManager     running actions
//   7  EventDispatcher   listeners and touches
//   8  Stage             scenes, fades, the frame
//   9  GlResources       the live GL objects, rebuilt on a new context
//  10  TextureCache      pictures and sheets
//  11  FontCache         glyph atlases
//  12  Audio             the sound backend (null until the host sets one)
//  13  Bridge            messages to and replies from the app side
//  14  LoaderLibrary     custom scene-file classes
//  15  SceneParseCache   parsed scene files
//      Renderer          while a GL surface is up: startGl() .. endGl()
//      parts             the library's services (and the glue, the app), made on first use
//                        and ended first, the last made first
//
// The hooks between services are connected in one place, Runtime.cpp, after all are made:
//   Stage scene requested -> TextureCache::preloadSheets, then settlePending (its waits
//                            go to Renderer::warmUpStep)
//   Stage scene changed   -> TextureCache::releaseUnused
//   TextureCache preload  -> FontCache::uploadPending (its glyph pages)
//   Texture pending       -> TextureCache::settle (a picture a worker still decodes)
//
// Ending: first the Stage is reset (scenes leave while every service is still there) and the
// pool drained; then the parts, the renderer if still up, and the services from 15 down to 1.
// A host ends the runtime only after its frame loop has stopped; a host whose frames run on a
// thread it does not own (Android) never ends it at process exit: nothing a frame uses is a
// static object that exit handlers destroy.
//
// Runtimes nest: one made while another is current takes over the slots and gives them back
// when it ends (a test's stage makes a fresh one inside the one each test gets). To start over
// (the Android glue's second init): stop the frames, end the old runtime, make a new one.
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/device/Device.h"

namespace engine {

class ActionManager;
class App;
class Audio;
class AutoreleasePool;
class Bridge;
class EventDispatcher;
class FileSystem;
class FontCache;
class GlResources;
class LoaderLibrary;
class Renderer;
class SceneParseCache;
class Scheduler;
class Settings;
class Stage;
class TextureCache;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current runtime (the innermost); get() says so and stops when there is none.
  static Runtime* find();
  static Runtime& get();

  // A GL context is current: makes the renderer drawing into framebuffer (w x h pixels).
  Renderer& startGl(uint32_t framebuffer, int w, int h);
  // The context is still current and about to go: the parts registered with onGlEnd drop their
  // GL objects, the texture cache empties, the renderer and its programs go.
  void endGl();
  bool hasGl() const;
  // Told at endGl (the GL objects of a library service; the next start makes them again).
  void onGlEnd(std::function<void()> drop);

  // A service of the library (or of a host): made by make on first use, ended by end (last
  // made, first ended) before the engine's own services.
  template <class T>
  T& part(const std::function<T*()>& make, const std::function<void(T*)>& end) {
    if (T* found = findPart<T>()) return *found;
    T* made = make();
    parts.push_back({std::type_index(typeid(T)), made, [end, made] { end(made); }});
    return *made;
  }
  template <class T>
  T& part() {
    return part<T>([] { return new T(); }, [](T* t) { delete t; });
  }
  template <class T>
  T* findPart() const {
    for (const Part& p : parts)
      if (p.type == std::type_index(typeid(T))) return static_cast<T*>(p.object);
    return nullptr;
  }

  // The app the host runs (not owned; a host that has the runtime keep it makes it a part).
  void setApp(App* app) { runningApp = app; }
  App* app() const { return runningApp; }

 private:
  struct Part {
    std::type_index type;
    void* object;
    std::function<void()> end;
  };
  void install();
  void connect();
  void endParts();

  Runtime* previous = nullptr;
  std::unique_ptr<AutoreleasePool> pool;
  std::unique_ptr<Device::State> device;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<ActionManager> actions;
  std::unique_ptr<EventDispatcher> events;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<GlResources> glResources;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<FontCache> fonts;
  LoaderLibrary* loaders = nullptr;
  std::unique_ptr<Bridge> bridge;
  std::unique_ptr<SceneParseCache> parsed;
  std::vector<Part> parts;
  std::vector<std::function<void()>> glEnds;
  App* runningApp = nullptr;
  bool glStarted = false;
  // Its sound backend while a nested runtime runs.
  Audio* outerAudio = nullptr;
};

}  // namespace engine
