// Action timings at 60 frames per second, composition, easing, follow and safety.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

// Runs a scene with one node on a test stage and lets the tests count frames, each step being 1/60
// second. The node starts at (10, 10) with rotation 10 and not at zero, so an action that adds to
// the start value can be told from one that sets a target: MoveBy (30, -6) has to end at (40, 4).
// Tests that want rounder numbers move the node to the origin first. The node belongs to the
// scene, and the pointers here just refer to them.
class ActionOnStage : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    ts.run(scene);
    node = Node::create();
    node->setPosition(10, 10);
    node->setRotation(10);
    scene->addChild(node);
  }
  TestStage ts;
  Scene* scene = nullptr;
  Node* node = nullptr;
};

// Each action: halfway through it is at its midpoint, on its last frame it holds its exact end
// value and is gone, and not a frame earlier.
TEST_F(ActionOnStage, TimingsAndExactEndValues) {
  using Get = std::function<std::vector<float>(Node*)>;
  // The getters return a list of floats whatever the property, so one loop can compare positions,
  // angles, scales and colours.
  Get pos = [](Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
  Get rot = [](Node* n) { return std::vector<float>{n->getRotation()}; };
  Get scale = [](Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
  Get alpha = [](Node* n) { return std::vector<float>{static_cast<float>(n->getOpacity())}; };
  Get tint = [](Node* n) {
    auto c = n->getColor();
    return std::vector<float>{float(c.r), float(c.g), float(c.b)};
  };
  struct Case {
    const char* name;
    std::function<Action*()> make;
    // The length in frames is the duration times 60: 0.25 s is 15 frames.
    int frames;
    // The middle check is not always at half time. Fade out is read on frame 6 of 15, where 255 *
    // 0.6 = 153 is left, and the double jump on frame 15 of 60, at the top of its first hop.
    int midFrame;
    std::vector<float> mid, end;
    Get get;
    // Opacity and colour are whole numbers, so a halfway value such as 127.5 can be off by a half;
    // 0.6 allows for that, while positions, angles and scales need to be within 0.001.
    float midTolerance;
  };
  // Two expectations are less plain. Rotating from 10 to 350.5 goes back by 19.5 degrees, through
  // 0.25 at half time, but must end at 350.5 and not at -9.5. The single jump is at its top
  // halfway, so its height is the middle of the line plus the hop: (10 + 7.1) / 2 + 5 = 13.55.
  const Case cases[] = {
      {"move to",
       [] { return MoveTo::create(1, Vec2(90.3f, 30.7f)); },
       60,
       30,
       {50.15f, 20.35f},
       {90.3f, 30.7f},
       pos,
       1e-3f},
      {"move by",
       [] { return MoveBy::create(0.5f, Vec2(30, -6)); },
       30,
       15,
       {25, 7},
       {40, 4},
       pos,
       1e-3f},
      {"scale to",
       [] { return ScaleTo::create(2, 3, -1); },
       120,
       60,
       {2, 0},
       {3, -1},
       scale,
       1e-3f},
      {"scale by",
       [] { return ScaleBy::create(1, 0.5f); },
       60,
       30,
       {0.75f, 0.75f},
       {0.5f, 0.5f},
       scale,
       1e-3f},
      {"rotate by", [] { return RotateBy::create(1, 270); }, 60, 30, {145}, {280}, rot, 1e-3f},
      {"rotate to the short way",
       [] { return RotateTo::create(1, 350.5f); },
       60,
       30,
       {0.25f},
       {350.5f},
       rot,
       1e-3f},
      {"fade to", [] { return FadeTo::create(1, 55); }, 60, 30, {155}, {55}, alpha, 0.6f},
      {"fade out", [] { return FadeOut::create(0.25f); }, 15, 6, {153}, {0}, alpha, 0.6f},
      {"tint to",
       [] { return TintTo::create(1, 0, 100, 201); },
       60,
       30,
       {127.5f, 177.5f, 228},
       {0, 100, 201},
       tint,
       0.6f},
      {"jump by, top of the first hop",
       [] { return JumpBy::create(1, Vec2(60, 0), 20, 2); },
       60,
       15,
       {25, 30},
       {70, 10},
       pos,
       1e-3f},
      {"jump to",
       [] { return JumpTo::create(0.5f, Vec2(-3.3f, 7.1f), 5, 1); },
       30,
       15,
       {3.35f, 13.55f},
       {-3.3f, 7.1f},
       pos,
       1e-3f},
      {"jump to, no jumps hops once",
       [] { return JumpTo::create(0.5f, Vec2(-3.3f, 7.1f), 5, 0); },
       30,
       15,
       {3.35f, 13.55f},
       {-3.3f, 7.1f},
       pos,
       1e-3f},
  };
  for (const Case& c : cases) {
    // The node is shared by all cases and keeps the end values of the last one, so each property
    // the table touches is reset.
    node->setPosition(10, 10);
    node->setRotation(10);
    node->setScale(1);
    node->setOpacity(255);
    node->setColor(Color3B::WHITE);
    node->runAction(c.make());
    ts.step(c.midFrame);
    auto mid = c.get(node);
    for (size_t i = 0; i < mid.size(); ++i)
      EXPECT_NEAR(mid[i], c.mid[i], c.midTolerance) << c.name << " mid " << i;
    // This stops one frame short of the end: for 60 frames with the middle at 30, 29 more steps
    // lead to frame 59, where the action must still be running.
    ts.step(c.frames - c.midFrame - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u)
        << c.name << ": still running a frame before its end";
    ts.step(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    // The end is compared without tolerance, so the last frame has to set the target value itself
    // and not a sum of small rounded steps.
    EXPECT_EQ(c.get(node), c.end) << c.name << ": exact end value";
  }
}

TEST_F(ActionOnStage, SequencesAndSpawnsOfUnequalLengths) {
  node->setPosition(0, 0);
  node->setRotation(0);
  std::vector<uint64_t> calls;
  // Calls are recorded by frame number, so the checks show when each one ran as well as how often.
  auto mark = [&] { calls.push_back(ts.stage().getFrameCount()); };
  const uint64_t start = ts.stage().getFrameCount();

  // The parts add up to 0.5 + 0.25 + 1 = 1.75 s, or 105 frames; the calls take no time and fall on
  // frames 45 and 105.
  node->runAction(
      Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), Delay::create(0.25f), Call::create(mark),
                        MoveBy::create(1, Vec2(0, 60)), Call::create(mark)}));
  ts.step(30);
  EXPECT_EQ(node->getPosition(), Vec2(30, 0)) << "the first part ends exactly on frame 30";
  ts.step(15);
  EXPECT_EQ(calls, std::vector<uint64_t>{start + 45}) << "the call after the delay, on frame 45";
  // Frame 75 is 30 frames into the last move, which is half of its 60 units.
  ts.step(30);
  EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
  ts.step(30);
  EXPECT_EQ(node->getPosition(), Vec2(30, 60));
  EXPECT_EQ(calls, (std::vector<uint64_t>{start + 45, start + 105}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  calls.clear();
  node->setPosition(0, 0);
  const uint64_t spawnStart = ts.stage().getFrameCount();
  // A spawn lasts as long as its longest part, here 1.5 s or 90 frames, though the move is over
  // after 30 and the call after the first.
  node->runAction(Spawn::create(
      {MoveBy::create(0.5f, Vec2(30, 0)), RotateBy::create(1.5f, 90), Call::create(mark)}));
  ts.step(1);
  EXPECT_EQ(calls, std::vector<uint64_t>{spawnStart + 1}) << "the instant part runs once, at once";
  ts.step(29);
  EXPECT_EQ(node->getPositionX(), 30);
  ts.step(15);
  EXPECT_EQ(node->getPositionX(), 30) << "the short part holds its end";
  EXPECT_NEAR(node->getRotation(), 45, 1e-3);
  // The steps so far make 1 + 29 + 15 + 44 = 89 frames, so the turn has one frame left.
  ts.step(44);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  ts.step(1);
  EXPECT_EQ(node->getRotation(), 90);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionOnStage, RepeatRepeatForeverAndSpeed) {
  node->setPosition(0, 0);
  node->setRotation(0);
  int rounds = 0;
  // A round is 15 frames and its call falls on the last of them, so frame 44 has seen two calls
  // and frame 45 brings the third and ends the repeat.
  node->runAction(Repeat::create(
      Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), Call::create([&] { ++rounds; })}), 3));
  ts.step(44);
  EXPECT_EQ(rounds, 2);
  ts.step(1);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(node->getPositionX(), 30);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
  // 75 frames are 2.5 rounds of 30 frames, and 2.5 * 90 = 225: each round goes on from the angle
  // the last one reached.
  ts.step(75);
  EXPECT_NEAR(node->getRotation(), 225, 1e-2) << "two and a half rounds";
  // This action has no end of its own and would go on turning the node during the speed check.
  node->stopAllActions();

  node->setPosition(0, 0);
  // At double speed the one-second move takes 30 frames, so after 15 it is at 30 of 60.
  node->runAction(Speed::create(MoveBy::create(1, Vec2(60, 0)), 2));
  ts.step(15);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  ts.step(15);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionOnStage, TargetedShowHideAndTags) {
  Node* other = Node::create();
  scene->addChild(other);
  // Hide takes no time, so the move of the other node starts in the same frame and ends on frame
  // 30. The node that runs the sequence must not move itself.
  node->runAction(Sequence::create(
      {Hide::create(), Targeted::create(other, MoveTo::create(0.5f, Vec2(5, 6)))}));
  ts.step(1);
  EXPECT_FALSE(node->isVisible());
  ts.step(29);
  EXPECT_EQ(other->getPosition(), Vec2(5, 6));
  EXPECT_EQ(node->getPosition(), Vec2(10, 10));
  node->runAction(Show::create());
  ts.step(1);
  EXPECT_TRUE(node->isVisible());

  // Two actions share tag 7. Looking it up gives the one added first, stopping by tag ends one of
  // the two, and stopping all by tag ends the other and leaves the turn with tag 8.
  Action* a = node->runAction(MoveBy::create(1, Vec2(1, 0)));
  a->setTag(7);
  node->runAction(MoveBy::create(1, Vec2(0, 1)))->setTag(7);
  node->runAction(RotateBy::create(1, 1))->setTag(8);
  EXPECT_EQ(node->getActionByTag(7), a);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  node->stopAllActionsByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
}

// Each curve is checked twice, by calling it directly and by moving a node 100 units with it, so
// the position on the stage reads as a percentage of the way.
TEST(Easing, CurvesAtKnownPointsAlsoThroughAnAction) {
  struct Case {
    const char* name;
    std::function<ActionEase*(IntervalAction*)> make;
    float t, want;
  };
  // The power curves can be checked by hand: in with rate 2 is 0.5 squared = 0.25, out with rate 2
  // is the square root of 0.25 = 0.5, and in-out at 0.25 is half of (2 * 0.25) squared = 0.125,
  // mirrored to 0.875 at 0.75. The back curves leave the range from 0 to 1 on purpose, so an eased
  // value must not be clamped.
  const Case cases[] = {
      {"in, rate 2", [](IntervalAction* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
      {"in, rate 3", [](IntervalAction* a) { return EaseIn::create(a, 3); }, 0.5f, 0.125f},
      {"out, rate 2", [](IntervalAction* a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
      {"in-out, first half", [](IntervalAction* a) { return EaseInOut::create(a, 2); }, 0.25f,
       0.125f},
      {"in-out, second half", [](IntervalAction* a) { return EaseInOut::create(a, 2); }, 0.75f,
       0.875f},
      {"sine in-out, middle", [](IntervalAction* a) { return EaseSineInOut::create(a); }, 0.5f,
       0.5f},
      {"sine in-out, quarter", [](IntervalAction* a) { return EaseSineInOut::create(a); }, 0.25f,
       (1 - std::cos(3.14159265f / 4)) / 2},
      {"back in dips below 0", [](IntervalAction* a) { return EaseBackIn::create(a); }, 0.5f,
       -0.0876975f},
      {"back out overshoots 1", [](IntervalAction* a) { return EaseBackOut::create(a); }, 0.5f,
       1.0876975f},
      {"bounce out, first arc", [](IntervalAction* a) { return EaseBounceOut::create(a); }, 0.2f,
       0.3025f},
      {"bounce out, second arc", [](IntervalAction* a) { return EaseBounceOut::create(a); }, 0.5f,
       0.765625f},
  };
  for (const Case& c : cases) {
    ActionEase* e = c.make(MoveBy::create(1, Vec2(100, 0)));
    EXPECT_NEAR(e->ease(c.t), c.want, 1e-4) << c.name;
    EXPECT_NEAR(e->ease(0), 0, 1e-6) << c.name;

    TestStage ts;
    Scene* scene = Scene::create();
    ts.run(scene);
    Node* n = Node::create();
    scene->addChild(n);
    // A second action is made for the stage, apart from the one whose curve was called directly.
    n->runAction(c.make(MoveBy::create(1, Vec2(100, 0))));
    // Rounding matters because a float such as 0.2 times 60 may fall just below 12, and cutting
    // off the fraction would lose a frame.
    int frames = static_cast<int>(std::lround(c.t * 60));
    ts.step(frames);
    // For back in at half time this means about -8.77, a node behind its starting point.
    EXPECT_NEAR(n->getPositionX(), 100 * c.want, 1e-2) << c.name << " on the stage";
    ts.step(60 - frames);
    EXPECT_EQ(n->getPositionX(), 100) << c.name << " ends exactly";
  }
}

namespace {

// A custom action: records its life.
class Recorder : public IntervalAction {
 public:
  // The action is handed to the autorelease pool, so a caller that wants to read it after it has
  // run must hold a reference. The log is borrowed and has to outlive the action and its clones.
  static Recorder* create(float d, std::vector<std::string>* log) {
    auto* r = new Recorder();
    r->initWithDuration(d);
    r->log = log;
    r->autorelease();
    return r;
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    log->push_back("start");
  }
  // Progress is recorded and the target left alone, so the list holds one entry for each update.
  void update(float t) override { ts.push_back(t); }
  void stop() override {
    log->push_back("stop");
    IntervalAction::stop();
  }
  // A clone writes to the same log but starts with an empty progress list, as it is built anew
  // from the duration.
  Recorder* clone() const override { return create(duration, log); }
  Recorder* reverse() const override { return clone(); }
  std::vector<std::string>* log;
  std::vector<float> ts;
};

}  // namespace

// An action of 0.1 s gets six updates, 1/6, 2/6 and so on, the last one exactly 1. Stop is logged
// once, whether the action ran out or was stopped early.
TEST_F(ActionOnStage, CustomIntervalActionsGetProgressAndStop) {
  std::vector<std::string> log;
  // The reference keeps the action alive after it has finished, so its progress can still be read.
  RefPtr<Recorder> r = Recorder::create(0.1f, &log);
  node->runAction(r.get());
  // The start is logged by runAction itself, before any frame has passed.
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  ts.step(6);
  ASSERT_EQ(r->ts.size(), 6u);
  for (size_t i = 0; i + 1 < r->ts.size(); ++i) {
    EXPECT_NEAR(r->ts[i], (i + 1) / 6.0, 1e-4) << i;
    EXPECT_LT(r->ts[i], r->ts[i + 1]);
  }
  EXPECT_EQ(r->ts.back(), 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));

  log.clear();
  Recorder* early = Recorder::create(1, &log);
  RefPtr<Recorder> keep = early;
  node->runAction(early);
  ts.step(3);
  // Three of 60 frames have run; the three steps after this must add neither an update nor a
  // second stop.
  node->stopAction(early);
  ts.step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}))
      << "stopped early: stop once, no more updates";
  EXPECT_EQ(early->ts.size(), 3u);
  EXPECT_EQ(early->getTarget(), nullptr);

  Recorder* copy = early->clone();
  EXPECT_EQ(copy->getDuration(), 1.0f);
  EXPECT_TRUE(copy->ts.empty());
}

// The cut happens while the node's own actions are being stepped, so the node or its action list
// changes in the middle of that work.
TEST_F(ActionOnStage, RemovingOrStoppingFromInsideItsOwnActionIsSafe) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*(Node*)> cut;
    bool stillInScene;
  };
  const Case cases[] = {
      {"remove self", [](Node*) { return RemoveSelf::create(); }, false},
      {"remove from a call", [](Node* n) { return Call::create([n] { n->removeFromParent(); }); },
       false},
      {"stop all actions from a call",
       [](Node* n) { return Call::create([n] { n->stopAllActions(); }); }, true},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    // The weak reference shows whether the node still exists without keeping it alive; the raw
    // pointer may not be used once the node has gone.
    WeakRef<Node> weak(n);
    n->runAction(
        Sequence::create({Delay::create(0.1f), c.cut(n), MoveBy::create(0.1f, Vec2(100, 0))}));
    // The order of the two actions matters. The sequence was added first, so its cut on frame 6
    // comes before this move's sixth step and leaves it at y = 5, one unit for each of five
    // frames.
    n->runAction(MoveBy::create(1, Vec2(0, 60)));
    ts.step(6);
    if (!c.stillInScene) {
      EXPECT_FALSE(weak) << c.name << ": gone once the frame is over";
      continue;
    }
    ASSERT_TRUE(weak) << c.name;
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    // Twelve frames are twice the length of the sequence's last move, so it would show in x if it
    // had survived the cut.
    ts.step(12);
    EXPECT_EQ(n->getPositionX(), 0) << c.name << ": nothing after the cut";
    EXPECT_NEAR(n->getPositionY(), 5, 1e-3)
        << c.name << ": the other action was stopped before its sixth step";
    n->removeFromParent();
  }
}

TEST_F(ActionOnStage, ActionsOfANodeOffTheStageWait) {
  // Without a parent the node needs this reference to stay alive.
  RefPtr<Node> off = Node::create();
  off->runAction(MoveBy::create(1, Vec2(60, 0)));
  ts.step(30);
  EXPECT_EQ(off->getPositionX(), 0);
  scene->addChild(off.get());
  // The 30 frames spent off the stage are not caught up: the move begins when the node joins the
  // scene and is at 30 here, not at its end of 60.
  ts.step(30);
  EXPECT_NEAR(off->getPositionX(), 30, 1e-3);
}

// Room made ahead for nodes' first actions: the nodes that take it run, are found and stop
// like any others, more of them than were reserved, and one stopped leaves the rest running.
TEST_F(ActionOnStage, NodesGivenReservedRoomRunTheirActionsAsOthersDo) {
  ActionManager::instance().reserveTargets(4);
  std::vector<Node*> nodes;
  for (int i = 0; i < 7; ++i) {
    nodes.push_back(Node::create());
    scene->addChild(nodes.back());
    Action* move = nodes.back()->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Each node's action has its own tag, so a lookup that found another node's action would be
    // noticed.
    move->setTag(100 + i);
  }
  ts.step(30);
  // The third node is stopped halfway and has to stay at 30 while the other six go on to 60.
  nodes[2]->stopAllActions();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(nodes[i]->getPositionX(), 30, 1e-3);
    EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), i == 2 ? 0u : 1u);
    EXPECT_EQ(nodes[i]->getActionByTag(100 + i) != nullptr, i != 2);
  }
  ts.step(30);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(nodes[i]->getPositionX(), i == 2 ? 30 : 60, 1e-3) << i;
}

// The followed node stays at the visible centre (160, 240) unless that would show the outside
// of the boundary; a boundary no wider (or taller) than the view is centred on that axis.
TEST_F(ActionOnStage, FollowKeepsTheNodeCentredInsideTheBoundary) {
  struct Case {
    const char* name;
    Rect boundary;
    Vec2 hero;
    Vec2 layer;
    bool boxed = false;  // the hero sits in a box at (100, 50), scaled 2, inside the layer
  };
  // A free layer position is the view centre minus the hero: 160 - 500 = -340 and 240 - 1000 =
  // -760. At the top right it stops at view size minus boundary size, 320 - 1000 = -680 and 480 -
  // 2000 = -1520. A boundary 200 wide is centred with (320 - 200) / 2 = 60. The boxed hero is at
  // 100 + 2 * 200 = 500 and 50 + 2 * 475 = 1000 in the layer, so it gives the same result as the
  // first case.
  const Case cases[] = {
      {"free in the middle", Rect(0, 0, 1000, 2000), Vec2(500, 1000), Vec2(-340, -760)},
      {"clamped at the bottom left", Rect(0, 0, 1000, 2000), Vec2(50, 50), Vec2(0, 0)},
      {"clamped at the top right", Rect(0, 0, 1000, 2000), Vec2(990, 1990), Vec2(-680, -1520)},
      {"boundary off the origin", Rect(-100, 200, 1000, 2000), Vec2(-90, 1000), Vec2(100, -760)},
      {"narrow boundary centred across", Rect(0, 0, 200, 3000), Vec2(150, 1500), Vec2(60, -1260)},
      {"boundary exactly the view", Rect(0, 0, 320, 480), Vec2(300, 10), Vec2(0, 0)},
      {"no boundary", Rect(), Vec2(10, 10), Vec2(150, 230)},
      {"deeper in the layer", Rect(0, 0, 1000, 2000), Vec2(200, 475), Vec2(-340, -760), true},
  };
  for (const Case& c : cases) {
    Layer* world = Layer::create();
    scene->addChild(world);
    Node* hero = Node::create();
    hero->setPosition(c.hero);
    if (c.boxed) {
      Node* box = Node::create();
      box->setPosition(100, 50);
      box->setScale(2);
      box->addChild(hero);
      world->addChild(box);
    } else {
      world->addChild(hero);
    }
    world->runAction(Follow::create(hero, c.boundary));
    // One step is enough, as the layer goes straight to its place and does not glide there.
    ts.step(1);
    EXPECT_NEAR(world->getPositionX(), c.layer.x, 1e-3) << c.name;
    EXPECT_NEAR(world->getPositionY(), c.layer.y, 1e-3) << c.name;
    if (c.boundary.size.width > 320) {
      // Moving the layer by its position shows the part of it at minus that position, so this is
      // the view in the layer's own coordinates.
      Rect view(-world->getPositionX(), -world->getPositionY(), 320, 480);
      EXPECT_GE(view.getMinX(), c.boundary.getMinX() - 1e-3) << c.name;
      EXPECT_LE(view.getMaxX(), c.boundary.getMaxX() + 1e-3) << c.name;
    }
    // Just the free case and the boxed one can have the hero in the centre; in the others the
    // boundary holds the view back on at least one axis.
    if (c.boundary.size.width > 320) {
      Vec2 seen = hero->convertToWorldSpace(Vec2());
      if (c.name == std::string("free in the middle") || c.boxed) {
        EXPECT_NEAR(seen.x, 160, 1e-3) << c.name << ": at the centre of the view";
        EXPECT_NEAR(seen.y, 240, 1e-3) << c.name << ": at the centre of the view";
      }
    }
    // The follow action has no duration and ends by itself in the step after its hero has left the
    // scene.
    hero->removeFromParent();
    ts.step(1);
    EXPECT_EQ(world->getNumberOfRunningActions(), 0u) << c.name << ": done once the hero left";
    world->removeFromParent();
  }
}

// Actions made where others were dropped start from nothing of theirs: no target, no tag,
// their own duration, and they run to their own end.
TEST(ActionMemory, ActionsInReusedBlocksStartAsNew) {
  RefPtr<Node> node = Node::create();
  // Duration and distance differ from round to round, so a value left over from the round before
  // would show up in the checks.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    RefPtr<MoveTo> move = MoveTo::create(0.5f + round, Vec2(10.0f * (round + 1), 0));
    RefPtr<Sequence> seq = Sequence::create({Delay::create(0.25f), move.get()});
    EXPECT_EQ(seq->getTag(), Action::kNoTag);
    EXPECT_EQ(seq->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.75f + round);
    EXPECT_FALSE(seq->isDone());
    node->setPosition(0, 0);
    // The sequence is driven by hand, without a stage or the action manager: start it on the node,
    // then step it by 1/60 s until it is done.
    seq->startWithTarget(node.get());
    while (!seq->isDone()) seq->step(1.0f / 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f * (round + 1));
    // The tag is set so that there is something to leave behind; the next round must find no tag
    // again.
    seq->setTag(77);
    seq->stop();
    seq = nullptr;
    move = nullptr;
    // The pool still holds its own references to the new actions, so their memory is freed only
    // once it is drained, after both pointers have let go. Without this the next round could not
    // get the same blocks.
    AutoreleasePool::instance().drain();
  }
}
