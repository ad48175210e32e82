// Whole processes of the desktop host, as a player starts them.
//
// Start-up: `arcade --headless --game G --frames 1`, from the spawn to the exit, for every game;
// the games take turns run by run. Memory: the peak resident set of a 3,000-frame headless
// session of every game (a tap every 20 frames, so play starts, ends and starts again), next to
// the floor: a process of this binary that only opens the same headless EGL surface, clears one
// frame with GL alone and exits ("--floor"), and a second reference that draws one textured quad
// through the renderer, its shader warm-up included ("--floor-quad"). The start-up table also
// gives each game's peak resident set at start-up (its sheets up, one frame drawn).
// The children run with no audio variable set: a headless run mixes on OpenAL Soft's loopback
// device, which opens no output driver. Options: --runs N (start-up runs per game, default 7),
// --frames N (session length, default 3000), --only NAME (one game), --skip-memory, --skip-startup,
// --host PATH (another build's arcade, to compare).
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameList.h"
#include "engine/host/egl/EglHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"

extern char** environ;

namespace {

struct Outcome {
  bool ok = false;
  double ms = 0;     // spawn to exit, wall
  double rssMb = 0;  // peak resident set
};

Outcome runChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The children's logs would drown the figures.
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Outcome out;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (err != 0) {
    fprintf(stderr, "cannot start %s: %s\n", argv[0], strerror(err));
    return out;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return out;
  out.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  out.rssMb = usage.ru_maxrss / 1024.0;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!out.ok) fprintf(stderr, "%s ended with status 0x%x\n", argv[0], status);
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The floor child: the headless surface, one cleared frame, gone. With quad set, the second
// reference: the same frame also draws one textured quad through the renderer, so the driver
// compiles and holds what any frame with a picture needs.
int floorChild(bool quad) {
  engine::EglHost host;
  if (!host.open(640, 1136, "floor")) return 1;
  if (!quad) {
    // Bare EGL: one frame cleared with GL alone, nothing of ours drawn or compiled.
    glBindFramebuffer(GL_FRAMEBUFFER, host.framebuffer());
    glViewport(0, 0, 640, 1136);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    host.present();
    host.close();
    return 0;
  }
  engine::Renderer* r = engine::Renderer::create();
  r->setFrameTarget(host.framebuffer(), 640, 1136);
  r->beginFrame(engine::Rect(0, 0, 320, 568));
  r->clear(engine::Color4F(0, 0, 0, 1));
  std::vector<uint8_t> px(64 * 64 * 4, 200);
  engine::RefPtr<engine::Texture> t(engine::Texture::createWithData(px.data(), 64, 64));
  engine::Quad q;
  const engine::Color4B white(255, 255, 255, 255);
  q.bl = {100, 100, white, 0, 0};
  q.br = {164, 100, white, 1, 0};
  q.tl = {100, 164, white, 0, 1};
  q.tr = {164, 164, white, 1, 1};
  r->drawQuads(&q, 1, t.get());
  r->endFrame();
  host.present();
  engine::Renderer::destroy();
  host.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Runtime runtime;  // the floor's renderer needs the engine's services
  int runs = 7, frames = 3000;
  bool memory = true, startup = true;
  std::string only, hostPath = ARCADE_HOST;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--floor") return floorChild(false);
    if (a == "--floor-quad") return floorChild(true);
    if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, atoi(argv[++i]));
    else if (a == "--frames" && i + 1 < argc)
      frames = std::max(1, atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--host" && i + 1 < argc)
      hostPath = argv[++i];
    else if (a == "--skip-memory")
      memory = false;
    else if (a == "--skip-startup")
      startup = false;
    else {
      fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  char tmpl[] = "/tmp/bench_process-XXXXXX";
  const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::vector<std::string> games;
  for (const GameEntry& g : GameList::games())
    if (g.firstScene && (only.empty() || g.name == only)) games.push_back(g.name);
  printf("host: %s\n", hostPath.c_str());
  auto hostArgs = [&dir, &hostPath](const std::string& game, int n) {
    return std::vector<std::string>{hostPath,   "--headless",      "--game", game,
                                    "--frames", std::to_string(n), "--out",  dir + "/" + game};
  };
  bool failed = false;

  if (startup) {
    std::map<std::string, std::vector<double>> ms, mb;
    for (int run = 0; run < runs; ++run)
      for (const std::string& g : games) {
        const Outcome o = runChild(hostArgs(g, 1));
        failed = failed || !o.ok;
        if (o.ok) ms[g].push_back(o.ms);
        if (o.ok) mb[g].push_back(o.rssMb);
      }
    printf(
        "whole `arcade --headless --game G --frames 1` process, %d runs each, games in turn (ms; "
        "its peak RSS, median, MB)\n",
        runs);
    printf("%-12s %8s %8s %8s %8s\n", "game", "median", "min", "max", "RSS");
    for (const std::string& g : games) {
      const auto& v = ms[g];
      if (v.empty()) continue;
      printf("%-12s %8.1f %8.1f %8.1f %8.1f\n", g.c_str(), median(v),
             *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
             median(mb[g]));
    }
    fflush(stdout);
  }

  if (memory) {
    const std::string script = dir + "/taps.txt";
    {
      std::ofstream s(script);
      for (int f = 30; f <= frames; f += 20) s << f << " tap 160 284\n";
    }
    std::vector<double> floors;
    for (int i = 0; i < 3; ++i) {
      const Outcome o = runChild({argv[0], "--floor"});
      if (o.ok) floors.push_back(o.rssMb);
    }
    const double floor = median(floors);
    std::vector<double> quads;
    for (int i = 0; i < 3; ++i) {
      const Outcome o = runChild({argv[0], "--floor-quad"});
      if (o.ok) quads.push_back(o.rssMb);
    }
    const double quadFloor = median(quads);
    printf(
        "peak RSS of a %d-frame session (a tap every 20 frames), against the bare-EGL floor "
        "%.1f MB (one textured quad drawn as well: %.1f MB, +quad)\n",
        frames, floor, quadFloor);
    printf("%-12s %8s %8s %8s\n", "game", "MB", "+floor", "+quad");
    for (const std::string& g : games) {
      std::vector<std::string> args = hostArgs(g, frames);
      args.push_back("--input");
      args.push_back(script);
      const Outcome o = runChild(args);
      failed = failed || !o.ok;
      if (o.ok)
        printf("%-12s %8.1f %+8.1f %+8.1f\n", g.c_str(), o.rssMb, o.rssMb - floor,
               o.rssMb - quadFloor);
      fflush(stdout);
    }
  }
  const std::string cmd = "rm -rf '" + dir + "'";
  if (dir != "/tmp" && system(cmd.c_str()) != 0)
    fprintf(stderr, "could not remove %s\n", dir.c_str());
  return failed ? 1 : 0;
}
