// Frame cost of 2,000 moving, rotating sprites sharing one texture: our renderer, and SDL2's
// own batched renderer drawing the same sprites on the same GL (Mesa), in the same run.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/host/egl/EglHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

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

std::map<std::string, std::string> glNames;

void BM_OurRenderer(benchmark::State& state) {
  EglHost host;
  if (!host.open(kW, kH, "bench")) {
    state.SkipWithError("no EGL context");
    return;
  }
  glNames["ours"] = std::string((const char*)glGetString(GL_RENDERER)) + ", " + std::to_string(kW) +
                    "x" + std::to_string(kH) + " egl";
  Renderer* r = Renderer::create();
  r->setFrameTarget(host.framebuffer(), kW, kH);
  TextureCache::instance().setContentScale(kScale);
  auto px = texturePixels();
  Texture* tex = Texture::createWithData(px.data(), kTex, kTex, Texture::Format::RGBA8, kScale);
  Node* root = Node::create();
  root->retain();
  std::vector<Sprite*> sprites;
  for (int i = 0; i < kSprites; ++i) {
    Sprite* s = Sprite::createWithTexture(tex);
    root->addChild(s);
    sprites.push_back(s);
  }
  AutoreleasePool::instance().drain();
  Motion m;
  for (auto _ : state) {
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
  state.counters["draw_calls"] = r->getLastFrameDrawCalls();
  root->release();
  AutoreleasePool::instance().drain();
  TextureCache::instance().removeAll();
  Renderer::destroy();
  host.close();
}

void BM_SdlRenderer(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // No display: SDL's off-screen driver still makes a real GL context.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Linear filtering, as ours samples.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!ren) {
    state.SkipWithError(SDL_GetError());
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(ren, &info);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(ren, &ow, &oh);
  glNames["sdl"] = std::string(info.name) + " / " + (const char*)glGetString(GL_RENDERER) + ", " +
                   std::to_string(ow) + "x" + std::to_string(oh) + " " +
                   SDL_GetCurrentVideoDriver();
  auto px = texturePixels();
  SDL_Texture* tex =
      SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kTex, kTex);
  SDL_UpdateTexture(tex, nullptr, px.data(), kTex * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  Motion m;
  const float half = kTex / 2.0f;
  for (auto _ : state) {
    m.step();
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    for (int i = 0; i < kSprites; ++i) {
      // SDL's y runs down: mirror so both draw the same picture.
      SDL_FRect dst{m.x[i] - half, (kH - m.y[i]) - half, (float)kTex, (float)kTex};
      SDL_RenderCopyExF(ren, tex, nullptr, &dst, m.angle[i], nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(ren);
    glFinish();
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Wall time: llvmpipe rasterizes on its own threads, which the frame waits for.
BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// Keeps each benchmark's time per frame for the ratio.
class Capture : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Capture capture;
  benchmark::RunSpecifiedBenchmarks(&capture);
  for (auto& kv : glNames) printf("GL (%s): %s\n", kv.first.c_str(), kv.second.c_str());
  double ours = 0, sdl = 0;
  for (auto& kv : capture.ns) {
    if (kv.first.find("BM_OurRenderer") == 0) ours = kv.second;
    if (kv.first.find("BM_SdlRenderer") == 0) sdl = kv.second;
  }
  if (ours > 0 && sdl > 0)
    printf("frame of %d sprites: ours %.0f us, SDL2 %.0f us, ours / SDL2 = %.2f\n", kSprites, ours,
           sdl, ours / sdl);
  benchmark::Shutdown();
  return 0;
}
