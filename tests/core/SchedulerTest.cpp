// Per-frame updates, timers and one-shots, and changes made from inside their callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

namespace {

// Logs its name on every update and then runs an optional hook, so a test can change the schedule
// from inside a frame.
class Ticker : public Node {
 public:
  static Ticker* create(std::vector<std::string>* log, const std::string& name) {
    auto* t = new Ticker();
    t->log = log;
    t->setName(name);
    t->autorelease();
    return t;
  }
  // The name and dt are stored before the hook runs, so a ticker that removes itself in the hook
  // is still logged for that frame.
  void update(float dt) override {
    log->push_back(getName());
    lastDt = dt;
    if (onUpdate) onUpdate();
  }
  std::vector<std::string>* log;
  std::function<void()> onUpdate;
  float lastDt = -1;
};

}  // namespace

class SchedulerOnStage : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    ts.run(scene);
  }
  uint64_t frame() { return ts.stage().getFrameCount(); }
  TestStage ts;
  Scene* scene = nullptr;
};

TEST_F(SchedulerOnStage, UpdatesRunInRegistrationOrderWhileRunningAndNotPaused) {
  std::vector<std::string> log;
  Ticker* a = Ticker::create(&log, "a");
  Ticker* b = Ticker::create(&log, "b");
  Ticker* c = Ticker::create(&log, "c");
  Ticker* off = Ticker::create(&log, "off");
  // This one gets no parent to own it and create() returns it autoreleased, so the RefPtr holds it
  // for the whole test.
  RefPtr<Ticker> keepOff = off;
  // The z orders are negated character codes, a = -97, b = -98, c = -99, so sorting by z gives c,
  // b, a. That differs from both the order of adding and the c, a, b order of registration below.
  for (Ticker* t : {a, b, c}) scene->addChild(t, -static_cast<int>(t->getName()[0]));
  for (Ticker* t : {c, a, off, b}) t->scheduleUpdate();
  a->scheduleUpdate();  // no second place
  ts.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}))
      << "not in drawing order, not the one off the stage";
  EXPECT_FLOAT_EQ(a->lastDt, TestStage::kDt);

  log.clear();
  b->pause();
  ts.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
  // Resumed here so that b's absence from the next log can only come from c's hook.
  b->resume();

  log.clear();
  c->onUpdate = [&] { b->unscheduleUpdate(); };
  a->onUpdate = [&] { a->removeFromParent(); };
  ts.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a"})) << "b dropped by c in the same frame";
  log.clear();
  ts.step(1);
  EXPECT_EQ(log, std::vector<std::string>{"c"}) << "a left the stage with cleanup";
}

TEST_F(SchedulerOnStage, TimersFireOnTheFramesTheirIntervalRepeatAndDelayGive) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    // Counted from the call to schedule, at 60 frames a second. A delay replaces the first
    // interval: 0.05 s gives frame 3, then 0.2 s more gives 3 + 12 = 15. The repeat count excludes
    // the first call, so 3 means four calls.
    std::vector<uint64_t> frames;  // within the first 60
  };
  const Case cases[] = {
      {"every frame, three more times", 0, 3, 0, {1, 2, 3, 4}},
      {"every 0.1 s, two more times", 0.1f, 2, 0, {6, 12, 18}},
      {"every 0.25 s after 0.5 s", 0.25f, Node::kRepeatForever, 0.5f, {30, 45, 60}},
      {"every 0.5 s forever", 0.5f, Node::kRepeatForever, 0, {30, 60}},
      {"every 0.2 s after 0.05 s, once more", 0.2f, 1, 0.05f, {3, 15}},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> fired;
    uint64_t start = frame();
    n->schedule(
        "t", [&](float) { fired.push_back(frame() - start); }, c.interval, c.repeat, c.delay);
    ts.step(60);
    EXPECT_EQ(fired, c.frames) << c.name;
    // A finite timer drops its key after its last call; only the endless ones are still scheduled.
    EXPECT_EQ(n->isScheduled("t"), c.repeat == Node::kRepeatForever) << c.name;
    // The callback holds references to this iteration's locals, so an endless timer must go before
    // they do.
    n->removeFromParent();
  }

  // One-shots.
  Node* n = Node::create();
  scene->addChild(n);
  std::vector<std::string> shots;
  uint64_t start = frame();
  n->scheduleOnce(
      "late", [&](float) { shots.push_back("late@" + std::to_string(frame() - start)); }, 0.2f);
  n->scheduleOnce(
      "next", [&](float) { shots.push_back("next@" + std::to_string(frame() - start)); }, 0);
  ts.step(30);
  EXPECT_EQ(shots, (std::vector<std::string>{"next@1", "late@12"}));
  EXPECT_FALSE(n->isScheduled("late"));
}

TEST_F(SchedulerOnStage, ChangesFromInsideCallbacks) {
  Node* n = Node::create();
  scene->addChild(n);
  int self = 0, other = 0, again = 0;
  n->schedule("self", [&](float) {
    if (++self == 2) n->unschedule("self");
  });
  // Fires once, on frame 3 (0.05 s), ahead of "other" because it was scheduled earlier.
  n->schedule(
      "first", [&](float) { n->unschedule("other"); }, 0, 0, 0.05f);
  n->schedule("other", [&](float) { ++other; });
  n->scheduleOnce(
      "again",
      [&](float) {
        // Runs on frame 1 and reuses its own key while still being called. If the finished
        // one-shot were then removed by key alone, the new one would be lost and the count would
        // stay at 1.
        ++again;
        if (again < 3)
          n->scheduleOnce(
              "again", [&](float) { ++again; }, 0);
      },
      0);
  ts.step(10);
  EXPECT_EQ(self, 2);
  EXPECT_EQ(other, 2) << "stopped on frame 3 by an earlier timer, before its own turn";
  EXPECT_EQ(again, 2) << "a one-shot scheduling its own key again";

  // The node goes away from inside its own timer: no more calls, nothing left behind.
  Node* doomed = Node::create();
  scene->addChild(doomed);
  // Watches the node without keeping it alive, so it turns false once the last owner lets go.
  WeakRef<Node> weak(doomed);
  int calls = 0;
  doomed->schedule("die", [&, doomed](float) {
    ++calls;
    doomed->removeFromParent();
  });
  // Due in the same frame as "die" but later in order, so a count of 1 shows that the removal
  // cancels it too.
  doomed->schedule("after", [&](float) { ++calls; });
  ts.step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(weak);
}

TEST_F(SchedulerOnStage, TimersWithoutANodeAlwaysRun) {
  int calls = 0;
  // With no node as target, pausing the scene does not reach it, and it is stopped by its key.
  // Every 0.1 s is 6 frames, so 30 frames give 5 calls.
  Scheduler::instance().schedule(
      nullptr, "global", [&](float) { ++calls; }, 0.1f, Scheduler::kRepeatForever, 0);
  scene->pause();
  ts.step(30);
  EXPECT_EQ(calls, 5);
  Scheduler::instance().unschedule(nullptr, "global");
  ts.step(30);
  EXPECT_EQ(calls, 5);
}
