// The OpenAL backend on its loopback device, as a headless run drives it:
// - Mix10s: CPU (the whole process: the game's thread and the streaming thread) to render 10 s
//   of Prism's music and 8 looping effects at once, 600 frames of 735 samples (goal: at most
//   1 % of one core, 100 ms).
// - EffectLatency: from playEffect to the effect's first sample on the device, in samples
//   (goal: at most one frame's buffer, 735), and the wall time of the call.
// - MusicStart: the wall time of playMusic on the game's thread (its decoding is elsewhere).
// - Memory: the heap the backend holds (every thread's, from malloc's own tally): an open
//   loopback device and its context, the eight effects above kept, and Prism's music playing.
// - Startup: opening the loopback device and rendering the first frame in a fresh process (what
//   audio adds to the time to the first frame; goal at most 10 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"

using engine::FileSystem;
using engine::OpenAlAudio;

extern char** environ;

namespace {

void prismFiles() {
  FileSystem& fs = FileSystem::instance();
  fs.reset();
  fs.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/prism", ARCADE_PUBLISH_DIR});
  fs.setResolutionOrder({"resources-iphonehd"});
}

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const char* const kEffects[8] = {"eat_01.mp3", "eat_02.mp3", "line.mp3",  "gameover.mp3",
                                 "jump.mp3",   "hit.mp3",    "crash.mp3", "bladeloop.mp3"};

void Mix10s(benchmark::State& state) {
  prismFiles();
  auto audio = OpenAlAudio::openLoopback();
  if (!audio) {
    state.SkipWithError("no loopback device");
    return;
  }
  for (const char* e : kEffects) audio->preloadEffect(e);
  double cpu = 0;
  for (auto _ : state) {
    audio->playMusic("BGM_01.mp3", true);
    for (int i = 0; i < 8; ++i) audio->playEffect(kEffects[i], true, 1.0f, -1.0f + i * 0.25f);
    audio->advance(1.0 / 60);  // the music's first buffers, before the clock starts
    const double start = processCpuSeconds();
    for (int f = 0; f < 600; ++f) audio->advance(1.0 / 60);
    cpu += processCpuSeconds() - start;
    audio->stopAllEffects();
    audio->stopMusic();
  }
  state.counters["cpu_ms_per_10s"] = cpu * 1000 / state.iterations();
  state.counters["core_percent"] = cpu / state.iterations() / 10 * 100;
}
BENCHMARK(Mix10s)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void EffectLatency(benchmark::State& state) {
  prismFiles();
  auto audio = OpenAlAudio::openLoopback();
  if (!audio) {
    state.SkipWithError("no loopback device");
    return;
  }
  audio->preloadEffect("eat_01.mp3");
  std::vector<float> buf(2 * 735);
  long worst = 0;
  double callNs = 0;
  for (auto _ : state) {
    audio->stopAllEffects();
    audio->render(buf.data(), 735);
    const auto t0 = std::chrono::steady_clock::now();
    audio->playEffect("eat_01.mp3");
    callNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    long first = -1;
    for (int block = 0; block < 4 && first < 0; ++block) {
      audio->render(buf.data(), 735);
      for (int i = 0; i < 735; ++i)
        if (buf[2 * i] != 0.0f || buf[2 * i + 1] != 0.0f) {
          first = block * 735L + i;
          break;
        }
    }
    if (first < 0) first = 4 * 735;
    worst = std::max(worst, first);
  }
  state.counters["first_sample_after"] = static_cast<double>(worst);
  state.counters["frame_buffer"] = 735;
  state.counters["playEffect_us"] = callNs / 1000 / state.iterations();
}
BENCHMARK(EffectLatency)->Iterations(200);

// playMusic on the game's thread: the file is read and decoded on the streaming thread, so the
// call itself is a lookup and a few OpenAL calls (Prism's music start).
void MusicStart(benchmark::State& state) {
  prismFiles();
  auto audio = OpenAlAudio::openLoopback();
  if (!audio) {
    state.SkipWithError("no loopback device");
    return;
  }
  std::vector<float> buf(2 * 735);
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    audio->playMusic("BGM_01.mp3", true);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, us);
    state.PauseTiming();
    audio->render(buf.data(), 735);
    audio->stopMusic();
    state.ResumeTiming();
  }
  state.counters["worst_us"] = worst;
  state.counters["decodes_on_this_thread"] = engine::Audio::mainThreadDecodes();
}
BENCHMARK(MusicStart)->Iterations(50)->Unit(benchmark::kMicrosecond);

double heapKb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1024;
}

void Memory(benchmark::State& state) {
  prismFiles();
  std::vector<float> buf(2 * 735);
  double context = 0, effects = 0, music = 0;
  for (auto _ : state) {
    const double before = heapKb();
    auto audio = OpenAlAudio::openLoopback();
    if (!audio) {
      state.SkipWithError("no loopback device");
      return;
    }
    audio->render(buf.data(), 735);
    const double opened = heapKb();
    for (const char* e : kEffects) audio->preloadEffect(e);
    for (const char* e : kEffects) audio->playEffect(e, false, 1.0f, 0.0f, 0.0f);
    audio->stopAllEffects();
    const double kept = heapKb();
    audio->playMusic("BGM_01.mp3", true);
    for (int f = 0; f < 30; ++f) audio->advance(1.0 / 60);
    music = heapKb() - kept;
    audio->stopMusic();
    context = opened - before;
    effects = kept - opened;
  }
  state.counters["context_kb"] = context;
  state.counters["effects_kb"] = effects;
  state.counters["music_kb"] = music;
}
BENCHMARK(Memory)->Iterations(1);

// In a fresh child: the loopback device opened and one frame rendered, in ms, on stdout.
int startupChild() {
  const auto t0 = std::chrono::steady_clock::now();
  auto audio = OpenAlAudio::openLoopback();
  if (!audio) return 1;
  audio->advance(1.0 / 60);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  printf("%.3f\n", ms);
  return 0;
}

void Startup(benchmark::State& state, const char* self) {
  std::vector<double> ms;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fds[1], 1);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    char arg0[] = "bench_audio", arg1[] = "--startup-child";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, self, &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    char text[64] = {};
    ssize_t n = read(fds[0], text, sizeof(text) - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n > 0) ms.push_back(atof(text));
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? -1 : ms[ms.size() / 2];
  state.counters["max_ms"] = ms.empty() ? -1 : ms.back();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0) return startupChild();
  static std::string self = "/proc/self/exe";
  char path[4096] = {};
  if (readlink("/proc/self/exe", path, sizeof(path) - 1) > 0) self = path;
  benchmark::RegisterBenchmark("Startup", Startup, self.c_str())->Iterations(15);
  engine::Runtime runtime;  // the file system the benchmarks read through
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
