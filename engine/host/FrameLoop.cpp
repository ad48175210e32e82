#include "engine/host/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/GlResource.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"

namespace engine {

void FrameLoop::open(uint32_t framebuffer, int w, int h) {
  LoadCounters::setFrameThread();
  Renderer* renderer = &Runtime::get().startGl(framebuffer, w, h);
  Stage& stage = Stage::instance();
  stage.setViewSize(Size((float)w, (float)h));
  stage.setDesignResolution(Size(kDesignWidth, kDesignHeight));
  stage.setContentScale(kContentScale);
  TextureCache::instance().setContentScale(kContentScale);
  stage.setDrawHook([this](Scene* scene, float black) {
    Renderer* r = Renderer::instance();
    Stage& st = Stage::instance();
    r->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
    r->clear(Color4F(0, 0, 0, 1));
    if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
    if (black > 0) r->drawFullScreen(Color4B(0, 0, 0, (uint8_t)std::lround(black * 255)));
    // The frame being drawn is not counted yet: show the last whole one's calls.
    if (st.isStatsShown()) stats.draw(r, r->getLastFrameStats().drawCalls);
    r->endFrame();
  });
  // ARCADE_FRAME_TRACE=1: every frame's draw calls (in order: program kind and texture),
  // textures and uploads, each upload, and each new running scene, on stderr (what a session
  // costs the GL, state by state).
  trace = getenv("ARCADE_FRAME_TRACE") != nullptr;
  renderer->setDrawOrderKept(trace);
  if (trace)
    renderer->setUploadTrace([](const std::string& key, int tw, int th, size_t bytes) {
      fprintf(stderr, "upload in frame %llu: %s %dx%d %zu bytes\n",
              (unsigned long long)Stage::instance().getFrameCount(),
              key.empty() ? "(new)" : key.c_str(), tw, th, bytes);
    });
  opened = true;
}

void FrameLoop::resize(uint32_t framebuffer, int w, int h) {
  if (Renderer* r = Renderer::instance()) r->setFrameTarget(framebuffer, w, h);
  Stage::instance().setViewSize(Size((float)w, (float)h));
}

bool FrameLoop::launch(App& a) {
  if (!a.launch()) {
    ELOG_ERROR("host", "the app did not start");
    return false;
  }
  app = &a;
  return true;
}

void FrameLoop::background() {
  if (app) app->enterBackground();
  if (Audio* a = Audio::ifSet()) a->pauseDevice();
}

void FrameLoop::foreground() {
  if (Audio* a = Audio::ifSet()) a->resumeDevice();
  if (app) app->enterForeground();
}

bool FrameLoop::frame(double seconds) {
  Stage& stage = Stage::instance();
  if (!stage.isLoopRunning()) {
    // Nothing is owed for the time in the background. A loopback device still renders it,
    // as the silence of its paused device.
    owed = 0;
    if (Audio* a = Audio::ifSet()) a->advance(std::min(seconds > 0 ? seconds : 0, kMaxFrameTime));
    return false;
  }
  if (!(seconds > 0)) seconds = 0;  // NaN, or a clock that went back
  owed += std::min(seconds, kMaxFrameTime);
  int due = 0;
  while (owed >= kStep - kStepSlack) {
    owed -= kStep;
    ++due;
  }
  const float dt = static_cast<float>(kStep);
  for (int i = 0; i < due && stage.isLoopRunning(); ++i) {
    if (i + 1 < due)
      stage.stepUndrawn(dt);
    else
      stage.step(dt);
    ++steps;
  }
  if (due == 0) stage.redraw();
  // The steps' sound: on a loopback device exactly their samples (735 a step), in step with play.
  if (Audio* a = Audio::ifSet()) a->advance(due * kStep);
  stats.frame(static_cast<float>(seconds));
  if (trace) {
    const Renderer::Stats& f = Renderer::instance()->getLastFrameStats();
    if (stage.getRunningScene() != tracedScene) {
      tracedScene = stage.getRunningScene();
      fprintf(stderr, "scene %p from frame %llu\n", (void*)tracedScene,
              (unsigned long long)stage.getFrameCount());
    }
    fprintf(stderr, "frame %llu: draws %u textures %u uploads %u:",
            (unsigned long long)stage.getFrameCount(), f.drawCalls, f.texturesBound,
            f.textureUploads);
    for (const auto& d : Renderer::instance()->getLastFrameDrawOrder())
      fprintf(stderr, " %c%u", d.first, d.second);
    fputc('\n', stderr);
  }
  return true;
}

void FrameLoop::contextReplaced(uint32_t framebuffer, int w, int h) {
  GlResource::contextReplaced();
  resize(framebuffer, w, h);
}

int FrameLoop::releaseUnused() {
  // What the pool still holds from the last frame goes first, so only what scenes hold stays.
  AutoreleasePool::instance().drain();
  const int textures = TextureCache::instance().releaseUnused();
  const int atlases = FontCache::instance().releaseUnused();
  ELOG("host", "memory trim: %d texture(s) and %d font atlas(es) released", textures, atlases);
  return textures + atlases;
}

void FrameLoop::close() {
  if (!opened) return;
  Stage& stage = Stage::instance();
  stage.reset();
  stage.setDrawHook(nullptr);
  AutoreleasePool::instance().drain();
  Runtime::get().endGl();
  app = nullptr;
  opened = false;
  owed = 0;
}

}  // namespace engine
