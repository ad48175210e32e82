#include "engine/host/HostRunner.h"

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/host/SoftwareRaster.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

namespace engine {

namespace {

void makeDirs(const std::string& path) {
  std::string acc;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!acc.empty()) mkdir(acc.c_str(), 0755);
    }
    if (i < path.size()) acc += path[i];
  }
}

double threadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

}  // namespace

int HostRunner::run(App& app) {
  // The host's runtime, unless the program made its own; it ends after the frames have stopped.
  std::optional<Runtime> owned;
  if (!Runtime::find()) owned.emplace();
  Runtime::get().setApp(&app);
  if (!opts.lang.empty()) Device::setLanguage(opts.lang);
  if (!opts.platform.empty())
    Device::setPlatform(opts.platform == "ios" ? Platform::IOS : Platform::Android);

  bool headless = opts.headless || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"));
  InputScript script;
  if (!opts.inputFile.empty() && !script.load(opts.inputFile)) return 1;
  if (headless && opts.frames < 0) {
    opts.frames = std::max(script.lastFrame(), 1);
    ELOG("host", "headless without --frames: running %d frame(s)", opts.frames);
  }
  // A given clock advances with the frames' time, so runs repeat exactly.
  if (opts.hasClock) {
    clockStart = opts.clockMs / 1000.0;
    Device::setClock([this] { return clockStart + simTime; });
  }

  makeDirs(opts.outDir);
  std::string dataDir = opts.dataDir.empty() ? opts.outDir + "/data" : opts.dataDir;
  makeDirs(dataDir);
  FileSystem::instance().setWritableDir(dataDir + "/");
  // The environment is set before a second thread could read it.
  SoftwareRaster::limitThreads();
  // The store opens (and a headless run's preparation runs) while the GL surface opens.
  HostOptions early = opts;
  early.headless = true;
  std::thread side([this, dataDir, early, prepare = headless && hostHooks.prepare] {
    Settings::instance().open(dataDir);
    if (prepare) hostHooks.prepare(early);
  });
  auto joinSide = [&side] {
    if (side.joinable()) side.join();
  };

  // Before the app runs: undo what was set up, and give the status.
  auto failOpen = [this, &joinSide](int status) {
    joinSide();
    host.reset();
    Settings::instance().close();
    if (opts.hasClock) Device::setClock(nullptr);
    return status;
  };
  if (!headless) {
    host = Host::createWindowed();
    if (host) host->setWindowScale(opts.windowScale);
    if (!host || !host->open(opts.width, opts.height, title)) {
      if (host && host->sizeRefused()) return failOpen(2);
      ELOG_WARN("host", "no window: running headless");
      host.reset();
      headless = true;
      if (opts.frames < 0) opts.frames = std::max(script.lastFrame(), 1);
    }
  }
  if (!host) {
    host = Host::createHeadless();
    if (!host->open(opts.width, opts.height, title)) {
      ELOG_ERROR("host", "cannot open a %dx%d GL surface", opts.width, opts.height);
      return failOpen(host->sizeRefused() ? 2 : 1);
    }
  }

  joinSide();

  if (opts.presentNoise) {
    if (host->setPresentNoise(true))
      ELOG("host", "noise in the frame buffer after each present");
    else
      ELOG_WARN("host", "--present-noise: only the headless host fills its frame buffer");
  }
  ELOG("host", "%s %dx%d on %s", headless ? "headless" : "window", host->pixelsWide(),
       host->pixelsHigh(), (const char*)glGetString(GL_RENDERER));
  loop.open(host->framebuffer(), host->pixelsWide(), host->pixelsHigh());
  Stage& stage = Stage::instance();
  if (opts.stats) stage.setStatsShown(true);

  HostEvents events;
  events.touch = [&stage](HostEvents::Touch phase, int id, float px, float py) {
    TouchPhase p = phase == HostEvents::Touch::Down
                       ? TouchPhase::Began
                       : (phase == HostEvents::Touch::Move ? TouchPhase::Moved : TouchPhase::Ended);
    stage.injectTouch(p, id, stage.pixelToDesign(Vec2(px, py)));
  };
  events.background = [this] { loop.background(); };
  events.foreground = [this] { loop.foreground(); };
  events.resized = [this](int w, int h) { loop.resize(host->framebuffer(), w, h); };

  opts.headless = headless;  // what the hooks see: a window that did not open is headless too
  if (hostHooks.beforeLaunch) hostHooks.beforeLaunch(opts);
  if (!loop.launch(app)) return 1;
  // The app sets up the Stage its own way; --stats still wins.
  if (opts.stats) stage.setStatsShown(true);
  if (hostHooks.afterLaunch) hostHooks.afterLaunch(opts);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool shotsWritten = true;
  // --check-loads: what each frame loaded, and the frames that loaded in play.
  std::vector<std::string> loaded;
  int framesLoadingInPlay = 0;
  // --frame-stats: a line a frame, for benchmarks of whole sessions.
  FILE* frameStats = nullptr;
  if (!opts.frameStats.empty()) {
    frameStats = std::fopen(opts.frameStats.c_str(), "w");
    if (!frameStats) {
      ELOG_ERROR("host", "--frame-stats %s cannot be written", opts.frameStats.c_str());
      return failOpen(2);
    }
    std::fputs("frame cpu_us draws textures uploads loads scene_changed settled\n", frameStats);
  }
  if (opts.checkLoads)
    LoadCounters::setTrace([&loaded](LoadCounters::Kind kind, const std::string& what) {
      if (loaded.size() < 8) loaded.push_back(std::string(LoadCounters::nameOf(kind)) + " " + what);
    });
  for (int frame = 1; opts.frames < 0 || frame <= opts.frames; ++frame) {
    if (!host->pollEvents(events)) break;
    std::vector<InputEvent> now = script.eventsAt(frame);
    // What a line loads as the host applies it (a foreground, a reply) counts for this frame;
    // what a lost context's restore uploads again does not.
    loaded.clear();
    const uint64_t loadsBefore = LoadCounters::counts().total();
    uint64_t restoreLoads = 0;
    for (const InputEvent& e : now) {
      if (e.kind == InputEvent::Kind::Shot) continue;
      const size_t listed = loaded.size();
      const uint64_t before = LoadCounters::counts().total();
      apply(e);
      if (e.kind == InputEvent::Kind::ContextLoss) {
        loaded.resize(std::min(loaded.size(), listed));
        restoreLoads += LoadCounters::counts().total() - before;
      }
    }
    // Headless frames are one step each; a window's are its wall time (the frame loop caps it).
    float dt = 1.0f / 60;
    if (!headless) {
      auto t = Clock::now();
      dt = std::chrono::duration<float>(t - last).count();
      last = t;
    }
    simTime += dt;
    Scene* before = stage.getRunningScene();
    const double cpuBefore = threadCpuMicros();
    loop.frame(dt);
    double frameCpu = threadCpuMicros() - cpuBefore;  // screenshots left out
    // A scene's first frame may load, and so may the frames that build the next scene.
    const bool settled = frame > 1 && stage.getRunningScene() == before && !stage.hasPendingScene();
    if (opts.checkLoads && settled && !loaded.empty()) {
      ++framesLoadingInPlay;
      std::string what;
      for (const std::string& l : loaded) what += (what.empty() ? "" : ", ") + l;
      ELOG_ERROR("host", "frame %d loads in play: %s", frame, what.c_str());
    }
    for (const InputEvent& e : now)
      if (e.kind == InputEvent::Kind::Shot && !shot(e.text)) shotsWritten = false;
    if (stage.isLoopRunning() || headless) {
      const double presentStart = threadCpuMicros();
      host->present();
      frameCpu += threadCpuMicros() - presentStart;
      if (frameStats) {
        // The frame's CPU on this thread, the present (and so the GL's finish) included.
        const Renderer::Stats& s = Renderer::instance()->getLastFrameStats();
        std::fprintf(frameStats, "%d %.1f %u %u %u %llu %d %d\n", frame, frameCpu, s.drawCalls,
                     s.texturesBound, s.textureUploads,
                     static_cast<unsigned long long>(LoadCounters::counts().total() - loadsBefore -
                                                     restoreLoads),
                     stage.getRunningScene() != before ? 1 : 0, settled ? 1 : 0);
      }
    } else {
      // In the background nothing is drawn: keep the last picture and idle.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!headless) {
      // Without a blocking swap (no vsync), keep to the Stage's frame interval.
      auto due = last + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(stage.getFrameInterval()));
      if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
  }

  if (frameStats) std::fclose(frameStats);
  if (opts.checkLoads) {
    LoadCounters::setTrace(nullptr);
    if (framesLoadingInPlay) ELOG_ERROR("host", "%d frame(s) loaded in play", framesLoadingInPlay);
  }
  if (hostHooks.shutdown) hostHooks.shutdown();
  loop.close();
  // The store's last writes go to the disk while the GL surface closes.
  std::thread closing([] { Settings::instance().close(); });
  host->close();
  closing.join();
  if (opts.hasClock) Device::setClock(nullptr);
  return shotsWritten && framesLoadingInPlay == 0 ? 0 : 1;
}

void HostRunner::apply(const InputEvent& e) {
  Stage& stage = Stage::instance();
  switch (e.kind) {
    case InputEvent::Kind::Down:
      stage.injectTouch(TouchPhase::Began, e.id, e.point);
      break;
    case InputEvent::Kind::Move:
      stage.injectTouch(TouchPhase::Moved, e.id, e.point);
      break;
    case InputEvent::Kind::Up:
      stage.injectTouch(TouchPhase::Ended, e.id, e.point);
      break;
    case InputEvent::Kind::Tap:
      stage.injectTouch(TouchPhase::Began, 0, e.point);
      stage.injectTouch(TouchPhase::Ended, 0, e.point);
      break;
    case InputEvent::Kind::Background:
      loop.background();
      break;
    case InputEvent::Kind::Foreground:
      loop.foreground();
      break;
    case InputEvent::Kind::Reply:
      if (hostHooks.reply)
        hostHooks.reply(e.text);
      else
        ELOG_WARN("host", "line %d: reply with no bridge to take it", e.line);
      break;
    case InputEvent::Kind::ContextLoss:
      // What Android does on pause: the context and every GL object in it go.
      if (host->replaceContext())
        loop.contextReplaced(host->framebuffer(), host->pixelsWide(), host->pixelsHigh());
      else
        ELOG_WARN("host", "line %d: this host cannot replace its GL context", e.line);
      break;
    case InputEvent::Kind::Shot:
      break;
  }
}

bool HostRunner::shot(const std::string& name) {
  Renderer* r = Renderer::instance();
  int w = r->getFramePixelsWide(), h = r->getFramePixelsHigh();
  std::vector<uint8_t> px = Image::flipRows(r->readFrame(), w, h);
  // The frame is opaque; keep the file so too.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  std::string path = opts.outDir + "/" + name;
  if (!Image::save(path, px.data(), w, h)) {
    ELOG_ERROR("host", "screenshot %s not written: the run fails", path.c_str());
    return false;
  }
  ELOG("host", "screenshot %s", path.c_str());
  return true;
}

}  // namespace engine
