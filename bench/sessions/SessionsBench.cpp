// Each game's session (proj.linux/sessions/<game>.txt: title, play, pause, end panel, replay)
// run by the arcade host headless, from a fresh process: no warm-up plays the sounds or builds
// the panels first. A frame belongs to the state its next screenshot shows ("3-play.png": play).
// Counters per state: main-thread CPU of a frame after a scene's first, the present included
// ("<state>_max_us",
// "_p99_us", "_p50_us"), the most draw calls and distinct textures of a frame ("_draws",
// "_textures"), and the loads in frames after a scene's first ("_loads": files read, scene files
// parsed, pictures decoded, textures uploaded, sounds decoded on the main thread). A table of
// every state of every game at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
  int index = 0;
  double cpuUs = 0;
  unsigned draws = 0, textures = 0, uploads = 0;
  unsigned long long loads = 0;
  bool sceneChanged = false;
  bool settled = false;  // not a frame that builds or swaps in a scene
};

struct StateFigures {
  std::string name;
  std::vector<double> cpu;
  unsigned draws = 0, textures = 0;
  unsigned long long loads = 0;
};

// The shot frames of a script and the state each names, in frame order.
std::vector<std::pair<int, std::string>> shotsOf(const std::string& script) {
  std::vector<std::pair<int, std::string>> shots;
  std::ifstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    int frame = 0;
    std::string verb, file;
    if (!(words >> frame >> verb >> file) || verb != "shot") continue;
    std::string state = file.substr(0, file.rfind('.'));
    const size_t dash = state.find('-');
    if (dash != std::string::npos) state = state.substr(dash + 1);
    shots.emplace_back(frame, state);
  }
  return shots;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
  return v[i];
}

std::string table;

void runSession(benchmark::State& state, const std::string& game) {
  const std::string script = std::string(SESSIONS_DIR) + "/" + game + ".txt";
  char dir[] = "/tmp/bench-session-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string stats = std::string(dir) + "/frames.txt";
  std::vector<StateFigures> states;
  for (auto _ : state) {
    const std::string cmd = std::string("'") + ARCADE_HOST + "' --headless --clock 1767225600000" +
                            " --game " + game + " --input '" + script + "' --out '" + dir +
                            "' --frame-stats '" + stats + "' > '" + dir + "/host.txt' 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError(("the session failed: see " + std::string(dir) + "/host.txt").c_str());
      return;
    }
  }
  std::vector<Frame> frames;
  {
    std::ifstream in(stats);
    std::string header;
    std::getline(in, header);
    Frame f;
    int changed = 0, settled = 0;
    while (in >> f.index >> f.cpuUs >> f.draws >> f.textures >> f.uploads >> f.loads >> changed >>
           settled) {
      f.sceneChanged = changed != 0;
      f.settled = settled != 0;
      frames.push_back(f);
    }
  }
  const auto shots = shotsOf(script);
  for (const auto& s : shots) {
    if (std::none_of(states.begin(), states.end(),
                     [&](const StateFigures& f) { return f.name == s.second; }))
      states.push_back({s.second, {}, 0, 0, 0});
  }
  bool afterChange = true;  // the first frame is a scene's first
  for (const Frame& f : frames) {
    auto next = std::find_if(shots.begin(), shots.end(), [&](const std::pair<int, std::string>& s) {
      return s.first >= f.index;
    });
    if (next == shots.end()) break;
    auto figures = std::find_if(states.begin(), states.end(),
                                [&](const StateFigures& s) { return s.name == next->second; });
    // A scene's first frame (its uploads, the shaders' warm-up) is the start-up's, not play's.
    if (!afterChange && !f.sceneChanged) figures->cpu.push_back(f.cpuUs);
    figures->draws = std::max(figures->draws, f.draws);
    figures->textures = std::max(figures->textures, f.textures);
    if (f.settled) figures->loads += f.loads;  // the rule of arcade --check-loads
    afterChange = f.sceneChanged;
  }
  char line[256];
  for (const StateFigures& s : states) {
    const double mx = s.cpu.empty() ? 0 : *std::max_element(s.cpu.begin(), s.cpu.end());
    state.counters[s.name + "_max_us"] = mx;
    state.counters[s.name + "_p99_us"] = percentile(s.cpu, 0.99);
    state.counters[s.name + "_p50_us"] = percentile(s.cpu, 0.5);
    state.counters[s.name + "_draws"] = s.draws;
    state.counters[s.name + "_textures"] = s.textures;
    state.counters[s.name + "_loads"] = static_cast<double>(s.loads);
    std::snprintf(line, sizeof line, "%-11s %-9s %6zu %9.0f %9.0f %9.0f %6u/%-3u %6llu\n",
                  game.c_str(), s.name.c_str(), s.cpu.size(), mx, percentile(s.cpu, 0.99),
                  percentile(s.cpu, 0.5), s.draws, s.textures, s.loads);
    table += line;
  }
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* game : {"hover", "prism", "tuber", "circle", "nebula", "corsair", "endure",
                           "pinpoint", "dodgerings", "hoops", "tightrope"})
    benchmark::RegisterBenchmark(game, [game](benchmark::State& s) { runSession(s, game); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-11s %-9s %6s %9s %9s %9s %10s %6s\n", "game", "state", "frames", "max_us",
              "p99_us", "p50_us", "draws/tex", "loads");
  std::fputs(table.c_str(), stdout);
  benchmark::Shutdown();
  return 0;
}
