// The Hover play scene's frame at its busiest: nine rows, eight clouds, the flyer climbing.
// "Update" is the frame without drawing; "UpdateAndDraw" renders it too (headless GL, the
// frame finished with glFinish).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "Hover/HoverGameScene.h"
#include "HoverStage.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

struct Busy {
  HoverStage stage;
  HoverGameScene* game = nullptr;
  Busy() {
    stage.run(HoverGameScene::createScene());
    game = stage.top<HoverGameScene>();
    stage.step(12);
    stage.tap(Vec2(10, 10));
    stage.step(60);
  }
  // Places the flyer so that this frame's step brings it to the middle of the next opening:
  // the climb never ends in a hit.
  void steer() {
    constexpr float dt = 1.0f / 60;
    Node* flyer = game->getFlyer();
    const Vec2 v = game->getVelocity();
    const float vx = v.x + (game->getTargetVelocity().x - v.x) * (3 * dt);
    for (const auto& row : game->getHammers()) {
      if (row->getPositionY() + 20 > flyer->getPositionY()) {
        flyer->setPositionX(row->getM_gapX() + row->getM_gap() / 2 - vx * dt);
        return;
      }
    }
  }
  void drawFrames() {
    Stage::instance().setDrawHook([](Scene* scene, float) {
      Renderer* r = Renderer::instance();
      r->beginFrame(Rect(Vec2(), Stage::instance().getVisibleSize()));
      r->clear(Color4F(0, 0, 0, 1));
      if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
      r->endFrame();
      glFinish();
    });
  }
};

void run(benchmark::State& state, bool draw) {
  Busy busy;
  if (!busy.stage.ok() || !busy.game) {
    state.SkipWithError("no GL surface");
    return;
  }
  if (draw) busy.drawFrames();
  size_t rows = 0, clouds = 0;
  double mostCalls = 0, mostTextures = 0, excess = -1e9, uploads = 0;
  long frame = 0;
  for (auto _ : state) {
    busy.steer();
    Stage::instance().step(1.0f / 60);
    rows += busy.game->getHammers().size();
    clouds += busy.game->getClouds().size();
    if (draw && ++frame > 1) {
      // The first drawn frame also carries what the scene loaded while it was made.
      const Renderer::Stats& f = Renderer::instance()->getLastFrameStats();
      mostCalls = std::max(mostCalls, (double)f.drawCalls);
      mostTextures = std::max(mostTextures, (double)f.texturesBound);
      excess = std::max(excess, (double)f.drawCalls - f.texturesBound);
      uploads += f.textureUploads;
    }
  }
  if (draw) {
    state.counters["drawCalls"] = mostCalls;
    state.counters["textures"] = mostTextures;
    state.counters["callsOverTextures"] = excess;
    state.counters["uploads"] = uploads;
  }
  Stage::instance().setDrawHook(nullptr);  // the next case starts without this one's drawing
  if (busy.game->isHit()) state.SkipWithError("the flyer was hit: not the busy frame");
  state.counters["rows"] = benchmark::Counter(double(rows) / state.iterations());
  state.counters["clouds"] = benchmark::Counter(double(clouds) / state.iterations());
  state.counters["score"] = busy.game->getScore();
}

void Update(benchmark::State& state) { run(state, false); }
void UpdateAndDraw(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateAndDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
