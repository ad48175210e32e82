// Frame cost of 2,000 moving, rotating sprites sharing one texture, four ways on the same GL
// (Mesa): our renderer ("ours"), SDL2's own batched renderer ("sdl"), a raw loop that writes
// the quads itself and draws them in one call ("raw"), the floor any renderer stands on, and
// LÖVE ("love", when the `love` program is installed: Debian's package), running our own
// script bench/render/love/main.lua in a process of its own that reports its main thread's
// CPU. The four take turns run by run (ours, sdl, raw, love, ours, ...), each in its own
// context, so that a drift of the machine moves all alike; the ratios are taken run by run, and
// their medians reported. Time is main-thread CPU per frame (llvmpipe rasterizes on its own
// threads, which the frame waits for in glFinish); wall time per frame is the "real" column. Ours
// and raw upload the same vertices each frame (20 bytes each, one glBufferData) and draw them from
// indices made once; the "vertex_bytes" column shows what each side uploaded. A second pass, in
// a fresh process, runs the same with glibc keeping freed heap for reuse (BENCH_RENDER_HELD_HEAP=1;
// LÖVE's process as before): what the drivers' frees and faults cost each side.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocCount.h"
#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "engine/host/SoftwareRaster.h"
#include "engine/host/egl/EglHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kW = 640, kH = 1136;  // pixels
constexpr float kScale = 2;         // pixels per point
constexpr int kTex = 32;            // texture pixels

// The same motion for both: positions in pixels, bouncing; angles in degrees.
struct Motion {
  std::vector<float> x, y, vx, vy, angle, spin;
  Motion() {
    srand48(7);
    for (int i = 0; i < kSprites; ++i) {
      x.push_back((float)(drand48() * kW));
      y.push_back((float)(drand48() * kH));
      vx.push_back((float)(drand48() * 6 - 3));
      vy.push_back((float)(drand48() * 6 - 3));
      angle.push_back((float)(drand48() * 360));
      spin.push_back((float)(drand48() * 8 - 4));
    }
  }
  void step() {
    for (int i = 0; i < kSprites; ++i) {
      x[i] += vx[i];
      y[i] += vy[i];
      if (x[i] < 0 || x[i] > kW) vx[i] = -vx[i];
      if (y[i] < 0 || y[i] > kH) vy[i] = -vy[i];
      angle[i] += spin[i];
    }
  }
};

std::vector<uint8_t> texturePixels() {
  std::vector<uint8_t> px(kTex * kTex * 4);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      float dx = x - kTex / 2 + 0.5f, dy = y - kTex / 2 + 0.5f;
      bool in = dx * dx + dy * dy < (kTex / 2) * (kTex / 2);
      uint8_t* p = &px[(y * kTex + x) * 4];
      p[0] = 255;
      p[1] = (uint8_t)(x * 8);
      p[2] = (uint8_t)(y * 8);
      p[3] = in ? 255 : 0;
    }
  return px;
}

// Runs per side, frames per run.
constexpr int kRuns = 7;
constexpr int kFramesPerRun = 300;

std::map<std::string, std::string> glNames;

// Our renderer and scene graph: 2,000 sprites moved through the node API, drawn by a visit.
struct Ours {
  EglHost host;
  Renderer* r = nullptr;
  Node* root = nullptr;
  std::vector<Sprite*> sprites;
  Motion m;
  std::string error;
  Ours() {
    if (!host.open(kW, kH, "bench")) {
      error = "no EGL context";
      return;
    }
    glNames["ours"] = std::string((const char*)glGetString(GL_RENDERER)) + ", " +
                      std::to_string(kW) + "x" + std::to_string(kH) + " egl";
    r = Renderer::create();
    r->setFrameTarget(host.framebuffer(), kW, kH);
    TextureCache::instance().setContentScale(kScale);
    auto px = texturePixels();
    Texture* tex = Texture::createWithData(px.data(), kTex, kTex, Texture::Format::RGBA8, kScale);
    root = Node::create();
    root->retain();
    for (int i = 0; i < kSprites; ++i) {
      Sprite* s = Sprite::createWithTexture(tex);
      root->addChild(s);
      sprites.push_back(s);
    }
    AutoreleasePool::instance().drain();
  }
  void enter() { host.makeCurrent(); }
  void frame() {
    m.step();
    for (int i = 0; i < kSprites; ++i) {
      sprites[i]->setPosition(m.x[i] / kScale, m.y[i] / kScale);
      sprites[i]->setRotation(m.angle[i]);
    }
    r->beginFrame(Rect(0, 0, kW / kScale, kH / kScale));
    r->clear(Color4F(0, 0, 0, 1));
    root->visit(r, AffineTransform::IDENTITY, true);
    r->endFrame();
    glFinish();
  }
  double drawCalls() const { return r ? r->getLastFrameDrawCalls() : 0; }
  double vertexBytes() const { return r ? (double)(r->getVerticesDrawn() * sizeof(Vertex)) : 0; }
  ~Ours() {
    if (!r) return;
    host.makeCurrent();
    root->release();
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeAll();
    Renderer::destroy();
    host.close();
  }
};

// SDL2's GLES 2 renderer, batching on, linear filtering as ours samples.
struct Sdl {
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_GLContext ctx = nullptr;
  SDL_Texture* tex = nullptr;
  Motion m;
  std::string error;
  Sdl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // No display: SDL's off-screen driver still makes a real GL context.
      SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return;
      }
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    win = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
      error = SDL_GetError();
      return;
    }
    ctx = SDL_GL_GetCurrentContext();
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(ren, &ow, &oh);
    glNames["sdl"] = std::string(info.name) + " / " + (const char*)glGetString(GL_RENDERER) + ", " +
                     std::to_string(ow) + "x" + std::to_string(oh) + " " +
                     SDL_GetCurrentVideoDriver();
    auto px = texturePixels();
    tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kTex, kTex);
    SDL_UpdateTexture(tex, nullptr, px.data(), kTex * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  // SDL keeps its own note of the current context and skips a make-current it thinks is done:
  // let go first, so its context really is current after the other sides ran.
  void enter() {
    SDL_GL_MakeCurrent(win, nullptr);
    SDL_GL_MakeCurrent(win, ctx);
  }
  void frame() {
    m.step();
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    const float half = kTex / 2.0f;
    for (int i = 0; i < kSprites; ++i) {
      // SDL's y runs down: mirror so both draw the same picture.
      SDL_FRect dst{m.x[i] - half, (kH - m.y[i]) - half, (float)kTex, (float)kTex};
      SDL_RenderCopyExF(ren, tex, nullptr, &dst, m.angle[i], nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(ren);
    glFinish();
  }
  double drawCalls() const { return 0; }
  double vertexBytes() const { return 0; }  // SDL's own business
  ~Sdl() {
    if (tex) SDL_DestroyTexture(tex);
    if (ren) SDL_DestroyRenderer(ren);
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The floor: the same quads written straight into one vertex array (a rotation and four corners
// each, premultiplied white), uploaded and drawn in one call, with indices made once.
struct Raw {
  struct V {
    float x, y;
    uint8_t c[4];
    float u, v;
  };
  EglHost host;
  GLuint prog = 0, vbo = 0, ibo = 0, tex = 0;
  GLint projection = -1;
  std::vector<V> verts;
  Motion m;
  std::string error;
  static GLuint shader(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  }
  Raw() {
    if (!host.open(kW, kH, "bench raw")) {
      error = "no EGL context";
      return;
    }
    const char* vs =
        "attribute vec2 a_position; attribute vec4 a_color; attribute vec2 a_texCoord;\n"
        "uniform mat4 u_projection; varying vec4 v_color; varying vec2 v_texCoord;\n"
        "void main() { gl_Position = u_projection * vec4(a_position, 0.0, 1.0);\n"
        "  v_color = a_color; v_texCoord = a_texCoord; }\n";
    const char* fs =
        "precision mediump float; varying vec4 v_color; varying vec2 v_texCoord;\n"
        "uniform sampler2D u_texture;\n"
        "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";
    prog = glCreateProgram();
    glAttachShader(prog, shader(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, shader(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_color");
    glBindAttribLocation(prog, 2, "a_texCoord");
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
      error = "raw program does not link";
      return;
    }
    projection = glGetUniformLocation(prog, "u_projection");
    auto px = texturePixels();
    for (size_t i = 0; i < px.size(); i += 4)
      for (int k = 0; k < 3; ++k) px[i + k] = (uint8_t)((px[i + k] * px[i + 3] + 127) / 255);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTex, kTex, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::vector<uint16_t> idx;
    for (int q = 0; q < kSprites; ++q) {
      const uint16_t b = (uint16_t)(q * 4);
      for (uint16_t k : {0, 1, 2, 3, 2, 1}) idx.push_back((uint16_t)(b + k));
    }
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);
    verts.resize(kSprites * 4);
  }
  void enter() { host.makeCurrent(); }
  void frame() {
    m.step();
    const float half = kTex / 2.0f;
    for (int i = 0; i < kSprites; ++i) {
      // Clockwise degrees, as the sprites turn.
      const float a = -m.angle[i] * float(M_PI) / 180;
      const float c = std::cos(a) * half, s = std::sin(a) * half;
      const float cx = m.x[i], cy = m.y[i];
      V* v = &verts[i * 4];
      const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (int k = 0; k < 4; ++k) {
        const float dx = corner[k][0], dy = corner[k][1];
        v[k] = {cx + dx * c - dy * s,
                cy + dx * s + dy * c,
                {255, 255, 255, 255},
                (dx + 1) / 2,
                (dy + 1) / 2};
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, host.framebuffer());
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog);
    const float p[16] = {2.0f / kW, 0, 0, 0, 0, 2.0f / kH, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(projection, 1, GL_FALSE, p);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(V), verts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), (const void*)offsetof(V, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), (const void*)offsetof(V, c));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), (const void*)offsetof(V, u));
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
    glFinish();
  }
  double drawCalls() const { return 1; }
  double vertexBytes() const { return (double)(verts.size() * sizeof(V)); }
  ~Raw() {
    if (!prog) return;
    host.makeCurrent();
    glDeleteProgram(prog);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &tex);
    host.close();
  }
};

// LÖVE in a child process, driven through pipes: "frames N" runs N frames there and answers
// the main thread's CPU and the wall time per frame, and its draw calls per frame.
struct Love {
  pid_t pid = -1;
  FILE* to = nullptr;
  FILE* from = nullptr;
  std::string error;
  double cpuUs = 0, wallUs = 0, calls = 0;
  Love() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      error = "no pipe for love";
      return;
    }
    // The same software rasterizer threads as ours and raw (inherited by the child).
    SoftwareRaster::limitThreads();
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      // No display: SDL's off-screen driver still makes a real GL context.
      if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
      execlp("love", "love", BENCH_LOVE_DIR, (char*)nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to = fdopen(in[1], "w");
    from = fdopen(out[0], "r");
    char line[256] = {};
    if (pid < 0 || !from || !fgets(line, sizeof line, from) || strncmp(line, "ready", 5) != 0) {
      error = "love is not installed or did not start (Debian's package love)";
      return;
    }
    std::string info(line + 5);
    while (!info.empty() && (info.back() == '\n' || info.front() == ' '))
      info.erase(info.back() == '\n' ? info.size() - 1 : 0, 1);
    glNames["love"] = "LÖVE 11 / " + info + ", " + std::to_string(kW) + "x" + std::to_string(kH);
  }
  // Runs frames there; false when it did not answer.
  bool run(int frames) {
    if (!to || !from) return false;
    fprintf(to, "frames %d\n", frames);
    fflush(to);
    char line[256] = {};
    return fgets(line, sizeof line, from) &&
           sscanf(line, "%lf %lf %lf", &cpuUs, &wallUs, &calls) == 3;
  }
  ~Love() {
    if (to) {
      fputs("quit\n", to);
      fclose(to);
    }
    if (from) fclose(from);
    if (pid > 0) {
      int status = 0;
      if (waitpid(pid, &status, 0) != pid) kill(pid, SIGKILL);
    }
  }
};

// Made on first use and kept for every run of their side.
std::unique_ptr<Ours> ours;
std::unique_ptr<Sdl> sdl;
std::unique_ptr<Raw> raw;
std::unique_ptr<Love> love;
// LÖVE's figures per run, as its process measured them.
std::vector<double> loveCpu, loveWall;

void runLove(benchmark::State& state) {
  if (!love) love = std::make_unique<Love>();
  if (!love->error.empty()) {
    state.SkipWithError(love->error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!love->run(kFramesPerRun)) {
      state.SkipWithError("love stopped answering");
      return;
    }
    state.SetIterationTime(love->wallUs * kFramesPerRun / 1e6);
  }
  loveCpu.push_back(love->cpuUs);
  loveWall.push_back(love->wallUs);
  state.counters["love_cpu_us"] = love->cpuUs;
  state.counters["draw_calls"] = love->calls;
}

template <class Side>
void runSide(benchmark::State& state, std::unique_ptr<Side>& side) {
  if (!side) side = std::make_unique<Side>();
  if (!side->error.empty()) {
    state.SkipWithError(side->error.c_str());
    return;
  }
  side->enter();
  side->frame();  // the switch of context settles outside the measured frames
  const uint64_t a0 = benchalloc::thisThread(), n0 = benchalloc::newsThisThread();
  for (auto _ : state) side->frame();
  state.counters["draw_calls"] = side->drawCalls();
  // Heap allocations per frame on this thread: all, the GL driver's included, and those of
  // operator new (ours; the driver allocates with malloc).
  if (benchalloc::counting()) {
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(benchalloc::thisThread() - a0) / frames;
    state.counters["news_per_frame"] = double(benchalloc::newsThisThread() - n0) / frames;
  }
  state.counters["vertex_bytes"] = side->vertexBytes();
}

// Keeps each run's main-thread CPU and wall time per frame, by side and run.
class Capture : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::vector<double>> cpu, wall;  // by side, run order
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      const std::string side = name.substr(0, name.find('/'));
      if (side == "love") continue;  // its own process measures it
      cpu[side].push_back(r.GetAdjustedCPUTime());
      wall[side].push_back(r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Run by run ratio a / b, median over the runs.
double ratio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > 0) r.push_back(a[i] / b[i]);
  return median(r);
}

}  // namespace

// Runs this program again with freed heap held, and waits for it.
void runHeldPass(const std::vector<char*>& args) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("BENCH_RENDER_HELD_HEAP", "1", 1);
    std::vector<char*> argv(args);
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status))
    printf("the pass with freed heap held did not run to its end\n");
}

int main(int argc, char** argv) {
  const std::vector<char*> args(argv, argv + argc);  // before the library takes its flags out
  const char* heldVar = getenv("BENCH_RENDER_HELD_HEAP");
  const bool held = heldVar && strcmp(heldVar, "1") == 0;
#ifdef __GLIBC__
  if (held) {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
  }
#endif
  engine::Runtime runtime;  // the benchmarks' services, ended after the last one
  benchmark::Initialize(&argc, argv);
  for (int run = 1; run <= kRuns; ++run) {
    const std::string n = "/run:" + std::to_string(run);
    benchmark::RegisterBenchmark(("ours" + n).c_str(),
                                 [](benchmark::State& s) { runSide(s, ours); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kFramesPerRun);
    benchmark::RegisterBenchmark(("sdl" + n).c_str(), [](benchmark::State& s) { runSide(s, sdl); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kFramesPerRun);
    benchmark::RegisterBenchmark(("raw" + n).c_str(), [](benchmark::State& s) { runSide(s, raw); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kFramesPerRun);
    // One iteration is a run of kFramesPerRun frames in the LÖVE process.
    benchmark::RegisterBenchmark(("love" + n).c_str(), runLove)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1)
        ->UseManualTime();
  }
  Capture capture;
  benchmark::RunSpecifiedBenchmarks(&capture);
  for (auto& kv : glNames) printf("GL (%s): %s\n", kv.first.c_str(), kv.second.c_str());
  auto& c = capture.cpu;
  auto& w = capture.wall;
  printf("frame of %d sprites, median of %d interleaved runs of %d frames, %s\n", kSprites, kRuns,
         kFramesPerRun,
         held ? "freed heap held (glibc: trim 64 MB, mmap 4 MB; LÖVE as before)"
              : "freed heap given back (glibc's default)");
  printf("  main-thread CPU: ours %.0f us, SDL2 %.0f us, raw GL %.0f us\n", median(c["ours"]),
         median(c["sdl"]), median(c["raw"]));
  printf("  wall:            ours %.0f us, SDL2 %.0f us, raw GL %.0f us\n", median(w["ours"]),
         median(w["sdl"]), median(w["raw"]));
  printf("  ours / raw GL = %.2f (wall %.2f), ours / SDL2 = %.2f (wall %.2f)\n",
         ratio(c["ours"], c["raw"]), ratio(w["ours"], w["raw"]), ratio(c["ours"], c["sdl"]),
         ratio(w["ours"], w["sdl"]));
  if (!loveCpu.empty()) {
    // Runs of LÖVE pair with the runs of ours in the same round.
    printf("  LÖVE: main-thread CPU %.0f us, wall %.0f us; ours / LÖVE = %.2f (wall %.2f)\n",
           median(loveCpu), median(loveWall), ratio(c["ours"], loveCpu),
           ratio(w["ours"], loveWall));
  }
  // Contexts go in the order they were made, before the process's statics.
  love.reset();
  raw.reset();
  sdl.reset();
  ours.reset();
  benchmark::Shutdown();
#ifdef __GLIBC__
  if (!held) runHeldPass(args);
#endif
  return 0;
}
