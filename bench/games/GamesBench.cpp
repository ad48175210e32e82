// The empty frame first (the floor under every game: the clear, nothing drawn). Then each
// game's play at its busiest realistic case, driven by a simple steering of its own (taps,
// holds; where a game needs more, its player's piece is placed directly), over 1,800 frames
// once the run is under way. "Play" draws every frame as the host does (headless GL, the frame
// finished with glFinish); "Update" steps the same play without drawing.
// Counters, per frame of the measured play: main-thread CPU ("cpu_max_us", "cpu_p99_us",
// "cpu_p50_us"), draw calls ("draws_max", "draws_mean"), distinct textures drawn from
// ("textures_max"), the worst frame's draw calls beyond its textures ("draws_over_textures",
// <= 0 when no frame draws more often than it has textures), texture uploads during the
// measured play ("uploads", "upload_kb"); heap allocations on the main thread in the measured
// frames: all of them, the GL driver's included, per frame and in the worst frame
// ("allocs_per_frame", "allocs_max"), and those of operator new, which on this path are ours,
// in all, in the worst frame and how many frames made any ("news", "news_max", "new_frames"; the
// table at the end gives them per game); which frame took the most CPU ("max_frame") and what
// it uploaded ("max_frame_uploads"); the drawing's share (the visit with its draw calls, to the
// frame's last flush) and the glFinish's, at the median and in the costliest frame. The scene's
// first drawn frame, before play, on its own: "first_cpu_us", "first_uploads". Then the game's own
// object counts, and whether the run had ended when the measured frames began ("overAtStart") and
// at their end ("over").
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Circle/CircleGame.h"
#include "Circle/GameCircle.h"
#include "Circle/GameDot.h"
#include "Corsair/CorsairMain.h"
#include "DodgeRings/DodgeRings.h"
#include "Endure/EndureBlock.h"
#include "Endure/EndureGame.h"
#include "Hoops/HDot.h"
#include "Hoops/HoopsMain.h"
#include "Hover/HoverGameScene.h"
#include "Nebula/NebulaMain.h"
#include "Nebula/SpaceShip.h"
#include "Pinpoint/PinpointMain.h"
#include "Prism/EnemyDot.h"
#include "Prism/PrismGame.h"
#include "Shared/QMHelper.h"
#include "Tightrope/TightropeMain.h"
#include "Tuber/TuberGame.h"
#include "bench/support/AllocCount.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/stage/Stage.h"
#include "engine/ui/Button.h"
#include "support/GameStage.h"

using support::GameStage;

using namespace engine;

namespace {

int countNodes(Node* node) {
  if (!node) return 0;
  int n = 1;
  for (Node* child : node->getChildren()) n += countNodes(child);
  return n;
}

double threadCpuUs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Main-thread CPU of the last drawn frame's parts: the visit with its draw calls (to the end
// of the frame's flush), and the glFinish after it.
double lastVisitUs = 0, lastFinishUs = 0;

void drawHook(Scene* scene, float black) {
  Renderer* r = Renderer::instance();
  Stage& st = Stage::instance();
  const double t0 = threadCpuUs();
  r->beginFrame(Rect(st.getVisibleOrigin(), st.getVisibleSize()));
  r->clear(Color4F(0, 0, 0, 1));
  if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
  if (black > 0) r->drawFullScreen(Color4B(0, 0, 0, static_cast<uint8_t>(black * 255)));
  r->endFrame();
  const double t1 = threadCpuUs();
  glFinish();  // as the host's present
  lastVisitUs = t1 - t0;
  lastFinishUs = threadCpuUs() - t1;
}

// Frames measured per case: thirty seconds of play from the warmed state.
constexpr int kFrames = 1800;

struct Case {
  std::string name;
  std::string game;
  std::vector<std::string> folders;  // empty: the game's own folder only
  bool sharedOnly = false;           // the shared folder alone (the Hover game)
  GameStage::Service service = GameStage::Service::Made;
  // Runs on the stage before the scene is made.
  std::function<void(GameStage&)> prepare;
  std::function<Scene*()> make;
  // Brings the run to the measured state.
  std::function<void(GameStage&)> warm;
  // The player's input before frame i.
  std::function<void(GameStage&, long)> input;
  // Object counts of the game, added to the counters at the end.
  std::function<void(GameStage&, benchmark::State&)> report;
};

GameStage::Setup setupOf(const Case& c) {
  GameStage::Setup s = GameStage::Setup::game(c.game);
  if (!c.folders.empty()) s.folders = c.folders;
  if (c.sharedOnly) s.folders.clear();
  s.service = c.service;
  return s;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
  return v[i];
}

void runCase(benchmark::State& state, const Case& c, bool draw) {
  Stage::instance().setDrawHook(nullptr);  // another case may have left its hook
  GameStage stage(setupOf(c));
  if (!stage.ok()) {
    state.SkipWithError("no GL surface");
    return;
  }
  // Drawn from the first frame, as a player sees it: pictures upload when first drawn.
  Stage::instance().setDrawHook(draw ? drawHook : nullptr);
  // ARCADE_UPLOAD_TRACE=1: every upload on stderr, with the phase and frame it fell in.
  const char* phase = "build";
  long frame = 0;
  const bool trace = getenv("ARCADE_UPLOAD_TRACE") != nullptr;
  const std::string caseName = c.name.empty() ? c.game : c.name;
  if (trace && draw && Renderer::instance())
    Renderer::instance()->setUploadTrace([&](const std::string& key, int w, int h, size_t bytes) {
      fprintf(stderr, "upload %s %s frame %ld: %s %dx%d %zu bytes\n", caseName.c_str(), phase,
              frame, key.empty() ? "(new texture)" : key.c_str(), w, h, bytes);
    });
  if (c.prepare) c.prepare(stage);
  stage.run(c.make());
  phase = "first";
  const double firstStart = threadCpuUs();
  stage.step();
  const double firstCpu = threadCpuUs() - firstStart;
  const Renderer::Stats first = Renderer::instance()->getLastFrameStats();
  phase = "warm";
  if (c.warm) c.warm(stage);
  phase = "play";
  if (c.report) {
    c.report(stage, state);
    const auto over = state.counters.find("over");
    if (over != state.counters.end()) state.counters["overAtStart"] = over->second;
  }
  std::vector<double> cpu;
  std::vector<unsigned> frameUploads;
  std::vector<double> visitCpu, finishCpu;
  cpu.reserve(kFrames);
  frameUploads.reserve(kFrames);
  visitCpu.reserve(kFrames);
  finishCpu.reserve(kFrames);
  unsigned drawsMax = 0, texturesMax = 0, uploads = 0;
  double drawsSum = 0, uploadBytes = 0;
  int excess = std::numeric_limits<int>::min();
  uint64_t allocs = 0, allocsMax = 0, news = 0, newsMax = 0, newFrames = 0;
  // ARCADE_ALLOC_TRACE=N: the stacks of N operator news from the 100th measured frame on (or
  // from frame ARCADE_ALLOC_TRACE_FROM).
  const char* allocTrace = getenv("ARCADE_ALLOC_TRACE");
  const char* traceFrom = getenv("ARCADE_ALLOC_TRACE_FROM");
  const long traceStart = traceFrom ? atol(traceFrom) : 100;
  // ARCADE_ALLOC_FRAMES=1: each measured frame that made any, with its count.
  const bool allocFrames = getenv("ARCADE_ALLOC_FRAMES") != nullptr;
  for (auto _ : state) {
    if (c.input) c.input(stage, frame);
    if (allocTrace && frame == traceStart) benchalloc::traceNews(atoi(allocTrace));
    const uint64_t a0 = benchalloc::thisThread(), n0 = benchalloc::newsThisThread();
    const double t0 = threadCpuUs();
    Stage::instance().step(1.0f / 60);
    cpu.push_back(threadCpuUs() - t0);
    const uint64_t a = benchalloc::thisThread() - a0;
    const uint64_t n = benchalloc::newsThisThread() - n0;
    allocs += a;
    allocsMax = std::max(allocsMax, a);
    news += n;
    newsMax = std::max(newsMax, n);
    newFrames += n > 0;
    if (allocFrames && n > 0)
      fprintf(stderr, "frame %ld: %llu news\n", frame, (unsigned long long)n);
    ++frame;
    if (!draw) continue;
    const Renderer::Stats& f = Renderer::instance()->getLastFrameStats();
    drawsMax = std::max(drawsMax, f.drawCalls);
    texturesMax = std::max(texturesMax, f.texturesBound);
    drawsSum += f.drawCalls;
    excess = std::max(excess, int(f.drawCalls) - int(f.texturesBound));
    uploads += f.textureUploads;
    frameUploads.push_back(f.textureUploads);
    visitCpu.push_back(lastVisitUs);
    finishCpu.push_back(lastFinishUs);
    uploadBytes += double(f.uploadedBytes);
  }
  benchalloc::traceNews(0);
  Stage::instance().setDrawHook(nullptr);
  if (Renderer* r = Renderer::instance()) r->setUploadTrace(nullptr);
  const size_t worst = size_t(std::max_element(cpu.begin(), cpu.end()) - cpu.begin());
  state.counters["cpu_max_us"] = cpu[worst];
  state.counters["max_frame"] = double(worst);
  state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
  state.counters["cpu_p50_us"] = percentile(cpu, 0.50);
  if (benchalloc::counting()) {
    // Heap allocations on the main thread in the measured frames: all (the driver's own
    // included) per frame and in the worst frame; by operator new (ours) in all, in the worst
    // frame, and how many frames made any.
    state.counters["allocs_per_frame"] = double(allocs) / double(cpu.size());
    state.counters["allocs_max"] = double(allocsMax);
    state.counters["news"] = double(news);
    state.counters["news_max"] = double(newsMax);
    state.counters["new_frames"] = double(newFrames);
  }
  if (draw) {
    state.counters["draws_max"] = drawsMax;
    state.counters["draws_mean"] = drawsSum / double(cpu.size());
    state.counters["textures_max"] = texturesMax;
    state.counters["draws_over_textures"] = excess;
    state.counters["uploads"] = uploads;
    state.counters["upload_kb"] = uploadBytes / 1024;
    state.counters["max_frame_uploads"] = frameUploads[worst];
    // Where the CPU goes: the drawing (visit and draw calls), the glFinish; the rest is update.
    state.counters["draw_p50_us"] = percentile(visitCpu, 0.50);
    state.counters["finish_p50_us"] = percentile(finishCpu, 0.50);
    state.counters["max_frame_draw_us"] = visitCpu[worst];
    state.counters["max_frame_finish_us"] = finishCpu[worst];
    state.counters["first_cpu_us"] = firstCpu;
    state.counters["first_uploads"] = first.textureUploads;
  }
  state.counters["nodes"] = countNodes(stage.runningScene());
  if (c.report) c.report(stage, state);
}

template <class T>
T* topOf(GameStage& stage) {
  return stage.top<T>();
}

// Holds or lets go so that the nearest danger dot coming to the line meets an idle lane:
// the middle lane is idle while held, the side lanes while let go.
void steerPrism(GameStage& s) {
  PrismGame* g = s.top<PrismGame>();
  if (!g || g->isGameOver()) return;
  const float ahead = g->getSpeed() < 0 ? -g->getSpeed() * 0.35f : g->getSpeed() * 0.35f;
  float nearest = ahead;
  int want = g->getTouching();
  for (const auto& node : g->getEnemies()) {
    auto* e = dynamic_cast<EnemyDot*>(node.get());
    if (!e || e->getType() != EnemyDot::kDanger) continue;
    const float dy = e->getPositionY() - g->getLineY();
    if (dy < -10 || dy > nearest) continue;
    nearest = dy;
    want = std::fabs(e->getPositionX() - g->getLaneX(1)) < 20 ? 1 : 0;
  }
  if (want == g->getTouching()) return;
  if (want) {
    s.down(Vec2(160, 300), 1);
  } else {
    s.up(Vec2(160, 300), 1);
  }
}

// Moves the figure to the column with the most room between its ceiling and floor targets.
void steerEndure(GameStage& s) {
  EndureGame* g = s.top<EndureGame>();
  if (!g || g->isGameOver() || !g->isInputEnabled()) return;
  const auto& upper = g->getUpperBlocks();
  const auto& lower = g->getLowerBlocks();
  const size_t n = std::min(upper.size(), lower.size());
  if (n == 0) return;
  size_t best = 0;
  float room = -1e9f;
  for (size_t i = 0; i < n; ++i) {
    const float r = upper[i]->getTargetPos().y - lower[i]->getTargetPos().y;
    if (r > room) {
      room = r;
      best = i;
    }
  }
  for (int i = 0; i < g->getColumnCount() && g->getPlayerIndex() != int(best); ++i)
    g->rightButtonTapped(nullptr, ButtonEvent::UpInside);
}

// Puts the player's dot where the red dots coming down in the next moments pass farthest
// from it, the nearest such place to where it is.
void steerPinpoint(GameStage& s) {
  PinpointMain* g = s.top<PinpointMain>();
  if (!g || g->isGameOver() || !g->isStarted()) return;
  Node* me = g->getDotNode();
  const Vec2 at = me->getPosition();
  static std::vector<float> reds;  // kept: the steering's own news would fill the traces
  reds.clear();
  for (const auto& piece : g->getSegments()) {
    if (piece->getTag() == PinpointMain::kTextTag) continue;
    Node* holder = piece->getChildrenCount() == 1 ? piece->getChildAt(0) : piece.get();
    for (Node* dot : holder->getChildren()) {
      const int tag = dot->getTag();
      if (g->isAllBlue() || tag == PinpointMain::kEatenTag || tag == PinpointMain::kBlueTag ||
          tag == PinpointMain::kGreenTag)
        continue;
      bool blue = false;
      for (Node* child : dot->getChildren()) blue = blue || child->getColor().r < 10;
      if (blue) continue;
      const Vec2 w = holder->convertToWorldSpace(dot->getPosition());
      if (w.y > at.y - g->getHitRadius() && w.y < at.y + 90) reds.push_back(w.x);
    }
  }
  const float right = Stage::instance().getVisibleSize().width - 12;
  const float safe = g->getHitRadius() + 16;
  float bestX = at.x, bestScore = -1e9f;
  for (float x = 12; x <= right; x += 4) {
    float clear = safe;
    for (float r : reds) clear = std::min(clear, std::fabs(r - x));
    const float score = clear * 1000 - std::fabs(x - at.x);
    if (score > bestScore) {
      bestScore = score;
      bestX = x;
    }
  }
  me->setPositionX(bestX);
}

// Every path picture replaced by the first, straight one (in a folder searched first), so a
// dot held in the middle stays on the path.
void straightPath(GameStage& s) {
  namespace fs = std::filesystem;
  const std::string first = FileSystem::instance().fullPathFor("other/path0.png");
  if (first.empty()) return;
  const std::string root = s.dataDir() + "/straight";
  const fs::path other = fs::path(root) / "resources-iphonehd" / "other";
  std::error_code err;
  fs::create_directories(other, err);
  for (int n = 1; n <= TightropeMain::kPathPictures && !err; ++n)
    fs::copy_file(first, other / ("path" + std::to_string(n) + ".png"),
                  fs::copy_options::overwrite_existing, err);
  if (err) return;
  auto paths = FileSystem::instance().getSearchPaths();
  paths.insert(paths.begin(), root);
  FileSystem::instance().setSearchPaths(paths);
}

// Every player's shield kept up: a UFO met is taken out, not the player.
void shieldNebula(GameStage& s) {
  NebulaMain* g = s.top<NebulaMain>();
  if (!g || g->isGameOver()) return;
  for (const auto& ship : g->getMainPlayerShips())
    if (!ship->getIsOpeningShield()) ship->openShield();
}

// Keeps the finger down (the rings scroll towards the dot) and puts the dot, along its row,
// where the rings pass farthest from it, the nearest such place to where it is.
void steerDodge(GameStage& s) {
  DodgeRings* g = s.top<DodgeRings>();
  if (!g || g->isDead()) return;
  if (!g->isHolding()) s.down(Vec2(160, 400));
  Node* dot = g->getPlayer();
  const Vec2 at = dot->getPosition();
  std::vector<Vec2> near;
  for (const auto& pattern : g->getPatterns())
    for (Node* ring : pattern->getChildren()) {
      const Vec2 w = pattern->convertToWorldSpace(ring->getPosition());
      if (std::fabs(w.y - at.y) < 2 * DodgeRings::kContactDistance) near.push_back(w);
    }
  const float right = Stage::instance().getVisibleSize().width - 20;
  float bestX = at.x, bestScore = -1e9f;
  for (float x = 20; x <= right; x += 4) {
    float clear = 2 * DodgeRings::kContactDistance;
    for (const Vec2& w : near) clear = std::min(clear, w.distance(Vec2(x, at.y)));
    const float score = clear * 1000 - std::fabs(x - at.x);
    if (score > bestScore) {
      bestScore = score;
      bestX = x;
    }
  }
  dot->setPositionX(bestX);
}

// Flings the orbiting dot when it points straight up, towards the next circle.
void flingHoops(GameStage& s) {
  HoopsMain* g = s.top<HoopsMain>();
  if (!g || g->isGameOverStarted() || !g->getDot()->getIsRotating()) return;
  const Vec2 d = g->getDot()->getPosition() - g->getDot()->getRoateCenter();
  if (d.y > 0 && std::fabs(d.x) < 0.1f * d.y) s.tap(Vec2(10, 10));
}

// Places the flyer so that this frame's step brings it to the middle of the next opening:
// the climb never ends in a hit.
void steerHover(GameStage& s) {
  HoverGameScene* g = s.top<HoverGameScene>();
  if (!g || g->isHit()) return;
  constexpr float dt = 1.0f / 60;
  Node* flyer = g->getFlyer();
  const Vec2 v = g->getVelocity();
  const float vx = v.x + (g->getTargetVelocity().x - v.x) * (3 * dt);
  for (const auto& row : g->getHammers()) {
    if (row->getPositionY() + 20 > flyer->getPositionY()) {
      flyer->setPositionX(row->getM_gapX() + row->getM_gap() / 2 - vx * dt);
      return;
    }
  }
}

// Turns the ship round the planet to where the shells coming in pass farthest from it, the
// nearest such place to where it is; coins are left to chance.
void steerCorsair(GameStage& s) {
  CorsairMain* g = s.top<CorsairMain>();
  if (!g || g->isGameOver() || !g->isStarted()) return;
  // Kept: the steering's own storage stays out of the traced allocations.
  static std::vector<Vec2> shells;
  shells.clear();
  for (Node* w : g->getWaves())
    for (Node* piece : w->getChildren()) {
      const Size size = piece->getContentSize();
      const bool coin = size.width == 17.5f && size.height == 17.0f;
      if (coin || !piece->isVisible() || piece->getTag() == CorsairMain::kSpentTag) continue;
      shells.push_back(w->convertToWorldSpace(piece->getPosition()));
    }
  Node* pivot = g->getPivot();
  const float now = pivot->getRotation();
  // The pivot turns about the planet's centre.
  const Vec2 c = pivot->getParent()->convertToWorldSpace(pivot->getPosition());
  const Vec2 at = g->shipWorldPosition() - c;
  const float radius = at.length();
  const float atDeg = std::atan2(at.y, at.x) * 180 / float(M_PI);
  float best = now, bestScore = -1e9f;
  for (int step = -36; step < 36; ++step) {
    const float turn = step * 5.0f;  // clockwise degrees from now
    const float rad = (atDeg - turn) * float(M_PI) / 180;
    const Vec2 p = c + Vec2(std::cos(rad), std::sin(rad)) * radius;
    float clear = 90;
    for (const Vec2& q : shells) clear = std::min(clear, q.distance(p));
    const float score = clear * 1000 - std::fabs(turn);
    if (score > bestScore) {
      bestScore = score;
      best = now + turn;
    }
  }
  pivot->setRotation(best);
}

std::vector<Case> cases() {
  std::vector<Case> list;
  {
    // The floor under every game: a frame with nothing to draw but the clear.
    Case c;
    c.name = "empty";
    c.game = "hover";
    c.sharedOnly = true;
    c.service = GameStage::Service::Untouched;
    c.make = [] { return Scene::create(); };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "hover";
    c.sharedOnly = true;
    c.service = GameStage::Service::Untouched;
    c.make = [] { return HoverGameScene::createScene(); };
    c.warm = [](GameStage& s) {
      s.step(11);
      s.tap(Vec2(10, 10));
      for (int i = 0; i < 60; ++i) {
        steerHover(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { steerHover(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<HoverGameScene>(s)) {
        st.counters["rows"] = double(g->getHammers().size());
        st.counters["score"] = g->getScore();
        st.counters["over"] = g->isHit();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "prism";
    c.make = [] {
      QMHelper::getInstance()->setHasShownTut(true);
      return PrismGame::createScene();
    };
    c.warm = [](GameStage& s) {
      srand48(777);
      s.tap(Vec2(160, 300));
      s.step();
      for (int i = 0; i < 240; ++i) {
        steerPrism(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { steerPrism(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<PrismGame>(s)) {
        st.counters["dots"] = double(g->getEnemies().size());
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "tuber";
    c.service = GameStage::Service::TextsLoaded;
    c.make = [] {
      QMHelper::getInstance()->setIsPopToRate(false);
      return TuberGame::createScene();
    };
    c.warm = [](GameStage& s) {
      srand48(20270101);
      s.tap(Vec2(160, 300));
      s.step();
      s.advance(1.8);
    };
    // Answers right as soon as the answers open.
    c.input = [](GameStage& s, long) {
      TuberGame* g = topOf<TuberGame>(s);
      if (!g || g->getState() != TuberGame::kAnswering) return;
      const bool same = g->getCurrentTuber() && g->getPreviousTuber() &&
                        g->getCurrentTuber()->getTag() == g->getPreviousTuber()->getTag();
      s.tapNode(same ? g->getYesButton() : g->getNoButton());
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<TuberGame>(s)) {
        st.counters["score"] = g->getScore();
        st.counters["over"] = g->getState() >= TuberGame::kOver;
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "circle";
    c.folders = {"circle", "prism"};
    c.make = [] { return CircleGame::createScene(); };
    c.warm = [](GameStage& s) {
      srand48(777);
      s.tap(Vec2(160, 300));
      s.advance(1.6);
      // The ridden circle keeps still and never fades: the run lasts.
      CircleGame* g = topOf<CircleGame>(s);
      if (GameCircle* ridden = g && g->getDot() ? g->getDot()->getOnCircle() : nullptr) {
        ridden->stopAllActions();
        ridden->setRotatingSpeed(0);
      }
      s.step(120);
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<CircleGame>(s)) {
        st.counters["chunks"] = double(g->getChunks().size());
        st.counters["over"] = g->isDead();
      }
    };
    list.push_back(c);
  }
  for (bool two : {false, true}) {
    Case c;
    c.name = two ? "nebula_two" : "nebula";
    c.game = "nebula";
    c.folders = {"nebula", "prism"};
    c.service = GameStage::Service::TextsLoaded;
    c.make = [two] { return NebulaMain::createSceneWithDouble(two); };
    c.warm = [](GameStage& s) {
      NebulaMain* g = topOf<NebulaMain>(s);
      for (int i = 0; i < 400 && g && !g->isStarted(); ++i) s.step();
      for (int i = 0; i < 600; ++i) {
        shieldNebula(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long i) {
      shieldNebula(s);
      // The first player turns now and then, its trail sweeping the field.
      if (i % 90 == 0) s.down(Vec2(60, 100), 3);
      if (i % 90 == 30) s.up(Vec2(60, 100), 3);
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<NebulaMain>(s)) {
        st.counters["ships"] = double(g->getShips().size());
        st.counters["gems"] = double(g->getGems().size());
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "corsair";
    c.service = GameStage::Service::TextsLoaded;
    c.make = [] { return CorsairMain::createScene(); };
    // A late round: the seventh (faster shells, treasure boxes), with the waves in full flow.
    c.warm = [](GameStage& s) {
      s.tap(Vec2(160, 150));
      s.step();
      for (int i = 0; i < 300; ++i) {
        steerCorsair(s);
        s.step();
      }
      if (CorsairMain* g = topOf<CorsairMain>(s)) g->setRound(6);
      for (int i = 0; i < 600; ++i) {
        steerCorsair(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long i) {
      if (i % 60 == 0) s.down(Vec2(40, 200), 1);
      if (i % 60 == 30) s.up(Vec2(40, 200), 1);
      steerCorsair(s);
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<CorsairMain>(s)) {
        st.counters["round"] = g->getRound() + 1;
        st.counters["wave"] = g->getWave();
        st.counters["waves"] = double(g->getWaves().size());
        st.counters["boxes"] = double(g->getBoxes().size());
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "endure";
    c.service = GameStage::Service::TextsLoaded;
    c.make = [] { return EndureGame::createScene(); };
    c.warm = [](GameStage& s) {
      s.step();
      if (EndureGame* g = topOf<EndureGame>(s)) s.tapNode(g->getPlayButton());
      s.step();
      for (int i = 0; i < 180; ++i) {
        steerEndure(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { steerEndure(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<EndureGame>(s)) {
        st.counters["level"] = g->getLevel();
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "pinpoint";
    c.make = [] { return PinpointMain::createScene(); };
    c.warm = [](GameStage& s) {
      s.step(30);
      s.tap(Vec2(160, 300));
      s.step();
      for (int i = 0; i < 180; ++i) {
        steerPinpoint(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { steerPinpoint(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<PinpointMain>(s)) {
        st.counters["spawned"] = g->getSpawned();
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "dodgerings";
    c.make = [] { return DodgeRings::createScene(); };
    c.warm = [](GameStage& s) {
      s.down(Vec2(160, 400));
      s.up(Vec2(160, 400));
      s.step();
      for (int i = 0; i < 240; ++i) {
        steerDodge(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { steerDodge(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<DodgeRings>(s)) {
        st.counters["patterns"] = double(g->getPatterns().size());
        st.counters["score"] = g->getScore();
        st.counters["over"] = g->isDead();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "hoops";
    c.make = [] { return HoopsMain::createScene(); };
    c.warm = [](GameStage& s) {
      s.step(3);
      for (int i = 0; i < 240; ++i) {
        flingHoops(s);
        s.step();
      }
    };
    c.input = [](GameStage& s, long) { flingHoops(s); };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<HoopsMain>(s)) {
        st.counters["climb"] = -g->getWorld()->getPositionY();
        st.counters["over"] = g->isGameOverStarted();
      }
    };
    list.push_back(c);
  }
  {
    Case c;
    c.game = "tightrope";
    c.prepare = [](GameStage& s) { straightPath(s); };
    c.make = [] { return TightropeMain::createScene(); };
    c.warm = [](GameStage& s) {
      s.step(2);
      if (TightropeMain* g = topOf<TightropeMain>(s))
        s.down(Vec2(160, g->getTouchPad()->getPositionY()));
      s.step(120);
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<TightropeMain>(s)) {
        st.counters["score"] = g->getScore();
        st.counters["over"] = g->isGameOver();
      }
    };
    list.push_back(c);
  }
  return list;
}

const bool registered = [] {
  for (const Case& c : cases()) {
    for (bool draw : {true, false}) {
      const std::string name = (c.name.empty() ? c.game : c.name) + (draw ? "/Play" : "/Update");
      benchmark::RegisterBenchmark(name.c_str(),
                                   [c, draw](benchmark::State& st) { runCase(st, c, draw); })
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(kFrames);
    }
  }
  return true;
}();

// The goals' figures of every drawn case, one line a game, after Google Benchmark's own table.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::vector<std::string> lines;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      if (r.error_occurred || name.find("/Play") == std::string::npos) continue;
      auto at = [&r](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? 0.0 : double(it->second);
      };
      char line[320];
      snprintf(
          line, sizeof line,
          "%-12s %8.3f %8.3f %8.3f %6.0f %6.0f %6.0f %5.0f %6.0f %9.3f %5.0f %8.3f %6.0f %6.0f "
          "%s",
          name.substr(0, name.find('/')).c_str(), at("cpu_max_us") / 1000, at("cpu_p99_us") / 1000,
          at("cpu_p50_us") / 1000, at("draws_max"), at("textures_max"), at("draws_over_textures"),
          at("uploads"), at("max_frame_uploads"), at("first_cpu_us") / 1000, at("first_uploads"),
          at("news") / double(kFrames), at("news_max"), at("new_frames"),
          at("over") > 0 ? "over" : "");
      lines.push_back(line);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  engine::Runtime runtime;  // the benchmarks' services, ended after the last one
  benchmark::Initialize(&argc, argv);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  if (!summary.lines.empty()) {
    printf(
        "\nmain-thread CPU per frame over %d frames of play (ms), draw calls and textures per "
        "frame, uploads during play;\nthe first drawn frame on its own; our heap allocations "
        "(operator new on the main thread) per frame, in the worst frame, frames with any\n",
        kFrames);
    printf("%-12s %8s %8s %8s %6s %6s %6s %5s %6s %9s %5s %8s %6s %6s\n", "game", "max", "p99",
           "p50", "draws", "texs", "excess", "upl", "mx_upl", "first_ms", "f_upl", "news/fr",
           "mx_new", "new_fr");
    for (const std::string& l : summary.lines) printf("%s\n", l.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
