// The view and design resolution, scene replacement with and without a fade, the frame loop and
// the order of one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Stage.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

namespace {

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// Logs its entering and leaving, with the frame number.
class Marked : public Scene {
 public:
  static Marked* create(std::vector<std::string>* log, const std::string& name) {
    auto* s = new Marked();
    s->init();
    s->log = log;
    s->setName(name);
    s->autorelease();
    return s;
  }
  void onEnter() override {
    log->push_back(getName() + " enters@" + std::to_string(Stage::instance().getFrameCount()));
    Scene::onEnter();
  }
  void onExit() override {
    log->push_back(getName() + " leaves@" + std::to_string(Stage::instance().getFrameCount()));
    Scene::onExit();
  }
  std::vector<std::string>* log = nullptr;
};

}  // namespace

TEST(StageView, FixedWidthDesignResolution) {
  struct Case {
    Size pixels;
    float visibleHeight;
  };
  const Case cases[] = {
      {{640, 960}, 480},
      {{640, 1136}, 568},
      {{750, 1334}, 1334 * 320 / 750.0f},
      {{1080, 1920}, 1920 * 320 / 1080.0f},
      {{320, 480}, 480},
  };
  for (const Case& c : cases) {
    TestStage ts(c.pixels);
    Stage& s = ts.stage();
    EXPECT_EQ(s.getVisibleSize().width, 320) << c.pixels.width;
    EXPECT_NEAR(s.getVisibleSize().height, c.visibleHeight, 1e-3) << c.pixels.height;
    EXPECT_EQ(s.getWinSize(), s.getVisibleSize());
    EXPECT_EQ(s.getVisibleOrigin(), Vec2());
    EXPECT_FLOAT_EQ(s.getViewScale(), c.pixels.width / 320);
    // The surface's top-left pixel is the top-left of the visible area; its bottom right is (320,
    // 0).
    EXPECT_NEAR(s.pixelToDesign(Vec2(0, 0)).y, c.visibleHeight, 1e-3);
    Vec2 br = s.pixelToDesign(Vec2(c.pixels.width, c.pixels.height));
    EXPECT_NEAR(br.x, 320, 1e-3);
    EXPECT_NEAR(br.y, 0, 1e-3);
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), s.getVisibleSize());
  }
  TestStage hd(Size(640, 1136));
  EXPECT_EQ(hd.stage().getContentScale(), 2);
}

TEST(StageScenes, ReplaceAtOnceSwapsInTheNextFrameOldLeavingFirst) {
  std::vector<std::string> log;  // outlives the stage: scenes log as it resets
  TestStage ts;
  ts.run(Marked::create(&log, "A"));
  EXPECT_EQ(join(log), "A enters@0");
  WeakRef<Scene> a(ts.scene());
  ts.stage().replaceScene(Marked::create(&log, "B"));
  EXPECT_EQ(ts.scene()->getName(), "A");
  ts.step(1);
  EXPECT_EQ(join(log), "A enters@0, A leaves@1, B enters@1");
  EXPECT_EQ(ts.scene()->getName(), "B");
  EXPECT_FALSE(a) << "the old scene is released";
}

// A fade of 1 s: darkens over 30 frames; on the 30th, at full black, A leaves and then B enters;
// clears over the next 30. Touches are cancelled when it starts and ignored while it runs.
TEST(StageScenes, FadeThroughBlackOrderAlphaAndTouches) {
  std::vector<std::string> log;  // outlives the stage: scenes log as it resets
  TestStage ts;
  ts.run(Marked::create(&log, "A"));
  std::vector<std::pair<std::string, float>> frames;
  ts.stage().setDrawHook([&](Scene* s, float alpha) { frames.emplace_back(s->getName(), alpha); });
  std::vector<std::string> touches;
  auto* l = TouchListener::create();
  l->onBegan = [&](Touch*) {
    touches.push_back("began");
    return true;
  };
  l->onCancelled = [&](Touch*) { touches.push_back("cancelled"); };
  EventDispatcher::instance().addListener(l, 0);

  ts.down(Vec2(5, 5), 1);
  ts.step(1);
  log.clear();
  frames.clear();
  ts.stage().replaceSceneFade(Marked::create(&log, "B"), 1.0f);
  const uint64_t start = ts.stage().getFrameCount();
  ts.step(10);
  ts.down(Vec2(5, 5), 2);
  ts.step(50);
  ASSERT_EQ(frames.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    int f = i + 1;
    float want = f <= 30 ? f / 30.0f : (60 - f) / 30.0f;
    EXPECT_EQ(frames[i].first, f < 30 ? "A" : "B") << f;
    EXPECT_NEAR(frames[i].second, want, 1e-4) << f;
  }
  EXPECT_EQ(frames[29].second, 1.0f);
  EXPECT_EQ(frames[59].second, 0.0f);
  EXPECT_FALSE(ts.stage().isFading());
  std::string swap = std::to_string(start + 30);
  EXPECT_EQ(join(log), "A leaves@" + swap + ", B enters@" + swap);
  EXPECT_EQ(join(touches), "began, cancelled")
      << "the open touch is cancelled, the new one ignored";
  ts.down(Vec2(5, 5), 3);
  ts.step(1);
  EXPECT_EQ(join(touches), "began, cancelled, began") << "touches back after the fade";
}

TEST(StageScenes, ReplacingDuringAFadeTheLastRequestWins) {
  std::vector<std::string> log;  // outlives the stage: scenes log as it resets
  TestStage ts;
  ts.run(Marked::create(&log, "A"));
  log.clear();
  Stage& s = ts.stage();

  // Before the swap: B never enters, and is gone.
  Marked* b = Marked::create(&log, "B");
  WeakRef<Scene> weakB(b);
  s.replaceSceneFade(b, 1.0f);
  ts.step(10);
  s.replaceSceneFade(Marked::create(&log, "C"), 1.0f);
  ts.step(1);
  EXPECT_FALSE(weakB) << "the dropped scene does not leak";
  ts.step(38);
  EXPECT_EQ(join(log), "A leaves@30, C enters@30") << "the fade keeps its darkness";
  EXPECT_TRUE(s.isFading());

  // After the swap: the fade turns back to black from where it is and swaps again.
  log.clear();
  EXPECT_NEAR(s.getFadeAlpha(), 11 / 30.0f, 1e-4) << "19 of 30 frames cleared";
  s.replaceSceneFade(Marked::create(&log, "D"), 1.0f);
  ts.step(18);
  EXPECT_EQ(log.size(), 0u);
  ts.step(1);
  EXPECT_EQ(join(log), "C leaves@68, D enters@68");
  ts.step(30);
  EXPECT_FALSE(s.isFading());
  EXPECT_EQ(s.getRunningScene()->getName(), "D");

  // A plain replace ends a fade at once.
  log.clear();
  s.replaceSceneFade(Marked::create(&log, "E"), 1.0f);
  ts.step(5);
  s.replaceScene(Marked::create(&log, "F"));
  ts.step(1);
  EXPECT_EQ(join(log), "D leaves@104, F enters@104");
  EXPECT_FALSE(s.isFading());
  EXPECT_EQ(s.getFadeAlpha(), 0);
}

TEST(StageLoop, StoppedLoopSkipsFramesAndTheFirstDtAfterARestartIsZero) {
  TestStage ts;
  ts.run(Scene::create());
  std::vector<float> dts;
  Scheduler::instance().schedule(
      nullptr, "dt", [&](float dt) { dts.push_back(dt); }, 0, Scheduler::kRepeatForever, 0);
  ts.step(2);
  ts.background();
  EXPECT_FALSE(ts.stage().isLoopRunning());
  ts.step(5);
  ts.foreground();
  ts.step(2);
  ASSERT_EQ(dts.size(), 4u);
  EXPECT_FLOAT_EQ(dts[0], TestStage::kDt);
  EXPECT_FLOAT_EQ(dts[1], TestStage::kDt);
  EXPECT_EQ(dts[2], 0.0f);
  EXPECT_FLOAT_EQ(dts[3], TestStage::kDt);
}

namespace {
struct Loud : Ref {
  explicit Loud(std::vector<std::string>* into) : log(into) {}
  ~Loud() override { log->push_back("drain"); }
  std::vector<std::string>* log;
};
class Updating : public Node {
 public:
  std::vector<std::string>* log = nullptr;
  void update(float) override { log->push_back("update"); }
};
}  // namespace

TEST(StageLoop, OneFrameInTheDocumentedOrder) {
  std::vector<std::string> log;  // outlives the stage: scenes log as it resets
  TestStage ts;
  Scene* first = Scene::create();
  ts.run(first);
  auto* updating = new Updating();
  updating->log = &log;
  updating->autorelease();
  first->addChild(updating);
  updating->scheduleUpdate();
  updating->scheduleOnce(
      "timer", [&](float) { log.push_back("timer"); }, 0);
  updating->runAction(Call::create([&] { log.push_back("action"); }));
  auto* l = TouchListener::create();
  l->onBegan = [&](Touch*) {
    log.push_back("input");
    return false;
  };
  EventDispatcher::instance().addListener(l, 0);
  ts.stage().addFrameTask("task", [&] {
    log.push_back("task");
    ts.stage().removeFrameTask("task");
    (new Loud(&log))->autorelease();
    ts.stage().replaceScene(Marked::create(&log, "next"));
  });
  ts.stage().setDrawHook([&](Scene* s, float) { log.push_back("draw " + s->getName()); });
  ts.down(Vec2(1, 1), 1);
  ts.step(1);
  EXPECT_EQ(join(log), "input, action, update, timer, task, next enters@1, draw next, drain");
  EXPECT_FALSE(ts.stage().hasFrameTask("task"));
}
