// Each game's play frame once the run is under way and kept going by a simple steering of its
// own (taps, holds; where a game needs more, its player's piece is placed directly, as the
// Hover case does), "Update" without drawing and "UpdateAndDraw" rendered too (headless GL,
// the frame finished with glFinish).
// Counters: nodes in the running scene at the end, the game's own object counts, and whether
// the run had ended when the measured frames began ("overAtStart") and at their end ("over").
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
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
#include "Nebula/NebulaMain.h"
#include "Nebula/SpaceShip.h"
#include "Pinpoint/PinpointMain.h"
#include "Prism/EnemyDot.h"
#include "Prism/PrismGame.h"
#include "Shared/QMHelper.h"
#include "Tightrope/TightropeMain.h"
#include "Tuber/TuberGame.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"
#include "engine/ui/Button.h"
#include "support/GameStage.h"

using namespace engine;

namespace {

int countNodes(Node* node) {
  if (!node) return 0;
  int n = 1;
  for (Node* child : node->getChildren()) n += countNodes(child);
  return n;
}

void drawHook(Scene* scene, float) {
  Renderer* r = Renderer::instance();
  r->beginFrame(Rect(Vec2(), Stage::instance().getVisibleSize()));
  r->clear(Color4F(0, 0, 0, 1));
  if (scene) scene->visit(r, AffineTransform::IDENTITY, true);
  r->endFrame();
  glFinish();
}

// Frames measured per case: five seconds of play from the warmed state, so that the run stays
// near the state it was brought to.
constexpr int kFrames = 300;

struct Case {
  std::string name;
  std::string game;
  std::vector<std::string> folders;  // empty: the game's own folder only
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
  s.service = c.service;
  return s;
}

void runCase(benchmark::State& state, const Case& c, bool draw) {
  Stage::instance().setDrawHook(nullptr);  // another case may have left its hook
  GameStage stage(setupOf(c));
  if (!stage.ok()) {
    state.SkipWithError("no GL surface");
    return;
  }
  if (c.prepare) c.prepare(stage);
  stage.run(c.make());
  stage.step();
  if (c.warm) c.warm(stage);
  if (c.report) {
    c.report(stage, state);
    const auto over = state.counters.find("over");
    if (over != state.counters.end()) state.counters["overAtStart"] = over->second;
  }
  Stage::instance().setDrawHook(draw ? drawHook : nullptr);
  long frame = 0;
  // GL work per drawn frame: the most draw calls and textures of one frame, the frame where
  // draw calls most exceed textures, and uploads over the whole run.
  double mostCalls = 0, mostTextures = 0, excess = -1e9, uploads = 0;
  for (auto _ : state) {
    if (c.input) c.input(stage, frame);
    Stage::instance().step(1.0f / 60);
    ++frame;
    if (Renderer* r = draw ? Renderer::instance() : nullptr) {
      const Renderer::Stats& f = r->getLastFrameStats();
      mostCalls = std::max(mostCalls, (double)f.drawCalls);
      mostTextures = std::max(mostTextures, (double)f.texturesBound);
      excess = std::max(excess, (double)f.drawCalls - f.texturesBound);
      // The first drawn frame also carries what the scene loaded while it was made.
      if (frame > 1) uploads += f.textureUploads;
    }
  }
  if (draw) {
    state.counters["drawCalls"] = mostCalls;
    state.counters["textures"] = mostTextures;
    state.counters["callsOverTextures"] = excess;
    state.counters["uploads"] = uploads;
  }
  Stage::instance().setDrawHook(nullptr);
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
  std::vector<float> reds;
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

std::vector<Case> cases() {
  std::vector<Case> list;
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
    c.warm = [](GameStage& s) {
      s.tap(Vec2(160, 150));
      s.step();
      s.advance(5);
    };
    c.input = [](GameStage& s, long i) {
      if (i % 60 == 0) s.down(Vec2(40, 200), 1);
      if (i % 60 == 30) s.up(Vec2(40, 200), 1);
    };
    c.report = [](GameStage& s, benchmark::State& st) {
      if (auto* g = topOf<CorsairMain>(s)) {
        st.counters["wave"] = g->getWave();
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
    for (bool draw : {false, true}) {
      const std::string name = (c.name.empty() ? c.game : c.name) + (draw ? "/UpdateAndDraw" : "/Update");
      benchmark::RegisterBenchmark(name.c_str(), [c, draw](benchmark::State& st) {
        runCase(st, c, draw);
      })
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(kFrames);
    }
  }
  return true;
}();

}  // namespace
