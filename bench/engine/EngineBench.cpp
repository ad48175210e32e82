// Frame cost of a busy scene, the cost of replacing a scene, and of reading a setting.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/action/Actions.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

// Heap allocations, to show that a frame in steady state makes none.
static std::atomic<long> allocations{0};
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

Scene* busyScene(int nodes) {
  Scene* scene = Scene::create();
  for (int i = 0; i < nodes; ++i) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setAnchor(Vec2(0.5f, 0.5f));
    n->setPosition(static_cast<float>(i % 32) * 10, static_cast<float>(i / 32) * 10);
    scene->addChild(n, i % 3);
    n->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1, Vec2(20, 0)), MoveBy::create(1, Vec2(-20, 0))})));
    n->runAction(RepeatForever::create(RotateBy::create(2, 360)));
  }
  return scene;
}

// One frame: actions of 1,000 nodes (a move and a rotate each), then a visit that recomputes
// every moved node's transforms, as the draw hook of a renderer would.
void BM_FrameStep1000Nodes(benchmark::State& state) {
  TestStage ts(Size(640, 1136));
  ts.run(busyScene(1000));
  bool visit = state.range(0) != 0;
  if (visit)
    ts.stage().setDrawHook(
        [](Scene* s, float) { s->visit(nullptr, AffineTransform::IDENTITY, false); });
  ts.step(10);
  long before = allocations.load();
  for (auto _ : state) ts.stage().step(TestStage::kDt);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetLabel(visit ? "actions + visit" : "actions only");
}
BENCHMARK(BM_FrameStep1000Nodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Replacing a running scene of N busy nodes by another: the old one leaves, is cleaned up and
// freed, the new one enters; one frame. Building the new scene is not counted.
void BM_SceneReplacement(benchmark::State& state) {
  TestStage ts(Size(640, 1136));
  int nodes = static_cast<int>(state.range(0));
  ts.run(busyScene(nodes));
  ts.step(1);
  for (auto _ : state) {
    state.PauseTiming();
    RefPtr<Scene> next = busyScene(nodes);
    state.ResumeTiming();
    ts.stage().replaceScene(next.get());
    next = nullptr;
    ts.stage().step(TestStage::kDt);
  }
}
BENCHMARK(BM_SceneReplacement)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A read of a key the store holds (0) and of one it does not hold (1), in a store on disk after
// its first write (its log open), as a game's store is during play.
void BM_SettingsRead(benchmark::State& state) {
  TestStage ts(Size(640, 1136));
  char folder[] = "/tmp/bench-settings-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no folder");
    return;
  }
  Settings& s = Settings::instance();
  s.open(folder);
  s.setInt("sIndex", 2);
  const std::string key = state.range(0) == 1 ? "never" : "sIndex";
  long sum = 0;
  for (auto _ : state) sum += s.getInt(key, 1);
  benchmark::DoNotOptimize(sum);
  s.close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Runtime runtime;  // the benchmarks' services, ended after the last one
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
