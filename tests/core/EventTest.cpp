// Touch priority and swallowing, all-at-once listeners, pausing, changes during a dispatch and
// custom events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchNode.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

namespace {

// The separator is added only once s holds something, so there is no leading space and an empty
// log gives "", which the tests compare against when nobody was called.
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace

class Touches : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    ts.run(scene);
  }
  // A 100 x 100 square at (x, y) that claims the touches inside it and logs what it gets.
  Node* square(Node* parent, const std::string& name, float x, float y, int z, bool swallow) {
    Node* n = Node::create();
    n->setName(name);
    n->setContentSize(Size(100, 100));
    n->setPosition(x, y);
    parent->addChild(n, z);
    auto* l = TouchListener::create();
    l->setSwallow(swallow);
    // The return value is the claim: a listener that returns true gets the later phases of that
    // touch. The point is tested in the node's own space, so for a square at (50, 50) a touch at
    // (75, 75) becomes (25, 25) and is claimed, while (10, 10) becomes (-40, -40) and is refused.
    // A refusal leaves no log entry.
    l->onBegan = [this, n](Touch* t) {
      Vec2 p = n->convertToNodeSpace(t->getLocation());
      bool inside = Rect(0, 0, 100, 100).containsPoint(p);
      if (inside) log.push_back(n->getName() + ".began");
      return inside;
    };
    l->onMoved = [this, n](Touch* t) {
      // The touch id is part of the entry, so a test with two fingers down can tell whose move
      // arrived.
      log.push_back(n->getName() + ".moved" + std::to_string(t->getId()));
    };
    l->onEnded = [this, n](Touch*) { log.push_back(n->getName() + ".ended"); };
    l->onCancelled = [this, n](Touch*) { log.push_back(n->getName() + ".cancelled"); };
    // Bound to the node and not to a number, so its place in the asking order follows the drawing
    // order, and pausing or removing the node affects it too.
    EventDispatcher::instance().addListener(l, n);
    return n;
  }
  // Adds one all-at-once listener bound to the scene. Its entries end in the number of touches
  // delivered together, so a single finger gives "M.began1".
  void all(const std::string& name) {
    auto* m = MultiTouchListener::create();
    // Builds one callback per phase. name is copied into each of them because they outlive this
    // call; what may stay a pointer since string literals last for the whole program.
    auto rec = [this, name](const char* what) {
      return [this, name, what](const std::vector<Touch*>& touches) {
        log.push_back(name + "." + what + std::to_string(touches.size()));
      };
    };
    m->onBegan = rec("began");
    m->onMoved = rec("moved");
    m->onEnded = rec("ended");
    m->onCancelled = rec("cancelled");
    EventDispatcher::instance().addListener(m, scene);
  }
  // Plays one whole touch with id 1 and returns only what that touch caused, since the log is
  // cleared first. The small move between down and up makes claimants show a moved entry as well.
  std::string tapAt(const Vec2& p) {
    log.clear();
    ts.down(p, 1);
    ts.move(p + Vec2(1, 1), 1);
    ts.up(p + Vec2(1, 1), 1);
    ts.step(1);
    return join(log);
  }
  TestStage ts;
  Scene* scene = nullptr;
  std::vector<std::string> log;
};

// Two squares overlap over (50..100, 50..100); what is drawn on top is asked first.
TEST_F(Touches, SceneGraphPriorityAndSwallowing) {
  struct Case {
    const char* name;
    int zA, zB;
    bool swallowA, swallowB;
    std::string overlap;
  };
  // A is at (0, 0) and B at (50, 50), and B is always added second. In the second row z 2 against
  // 1 puts A on top in spite of that. Where the top square does not swallow, the one below is
  // asked too, and each later phase then goes to both claimants in the order they were asked.
  const Case cases[] = {
      {"B on top, swallowing", 0, 1, true, true, "B.began B.moved1 B.ended"},
      {"A on top, swallowing", 2, 1, true, true, "A.began A.moved1 A.ended"},
      {"equal z: the later one is on top", 0, 0, true, true, "B.began B.moved1 B.ended"},
      {"B on top, not swallowing", 0, 1, true, false,
       "B.began A.began B.moved1 A.moved1 B.ended A.ended"},
      {"neither swallows", 1, 0, false, false, "A.began B.began A.moved1 B.moved1 A.ended B.ended"},
  };
  for (const Case& c : cases) {
    Node* a = square(scene, "A", 0, 0, c.zA, c.swallowA);
    Node* b = square(scene, "B", 50, 50, c.zB, c.swallowB);
    EXPECT_EQ(tapAt(Vec2(75, 75)), c.overlap) << c.name;
    EXPECT_EQ(tapAt(Vec2(10, 10)), "A.began A.moved1 A.ended") << c.name << ": only A there";
    EXPECT_EQ(tapAt(Vec2(300, 300)), "") << c.name << ": nobody claims";
    // Both squares leave before the next row, otherwise their listeners would answer its taps as
    // well.
    a->removeFromParent();
    b->removeFromParent();
  }
}

TEST_F(Touches, ChildrenDrawnOverTheirParentAreAskedFirstAndFixedPrioritiesGoAround) {
  Node* parent = square(scene, "P", 0, 0, 0, false);
  square(parent, "C", 0, 0, 0, false);
  square(parent, "U", 0, 0, -1, false);  // drawn under its parent
  // Returns false after logging, so the touch is never claimed here and goes on to the next
  // listener in line. That lets one down event show the whole asking order.
  auto fixed = [this](const std::string& name, int priority) {
    auto* l = TouchListener::create();
    l->onBegan = [this, name](Touch*) {
      log.push_back(name);
      return false;
    };
    EventDispatcher::instance().addListener(l, priority);
  };
  fixed("after", 5);
  fixed("first", -10);
  fixed("second", -1);
  ts.down(Vec2(20, 20), 1);
  ts.step(1);
  // Negative priorities run first in rising order, -10 before -1, then the listeners bound to
  // nodes from top to bottom, then the positive one. P, C and U all cover (20, 20), and none of
  // them swallows.
  EXPECT_EQ(join(log), "first second C.began P.began U.began after");
}

TEST_F(Touches, AllAtOnceListenersGetWhatNoOneByOneListenerSwallowed) {
  all("M");
  Node* swallower = square(scene, "S", 0, 0, 1, true);
  square(scene, "K", 200, 0, 0, false);
  EXPECT_EQ(tapAt(Vec2(10, 10)), "S.began S.moved1 S.ended") << "swallowed";
  // The point is (10, 10) inside K. K claims but lets the touch through, so M hears every phase
  // right after it.
  EXPECT_EQ(tapAt(Vec2(210, 10)), "K.began M.began1 K.moved1 M.moved1 K.ended M.ended1")
      << "claimed, not swallowed";
  // Outside both squares: S spans 0..100 in x and K spans 200..300, both with y up to 100.
  EXPECT_EQ(tapAt(Vec2(150, 300)), "M.began1 M.moved1 M.ended1") << "claimed by no one";
  swallower->pause();
  EXPECT_EQ(tapAt(Vec2(10, 10)), "M.began1 M.moved1 M.ended1")
      << "a paused listener neither claims nor swallows";

  // A swallowed touch stays swallowed when its listener goes away in the middle of it.
  Node* leaving = square(scene, "L", 0, 200, 1, true);
  // Bound to L's own node, so removing L also takes this listener off, and the second move does
  // not call it again with a node that has gone. It claims without logging, which leaves L.began
  // as the only entry.
  auto* remover = TouchListener::create();
  remover->onBegan = [](Touch*) { return true; };
  remover->onMoved = [leaving](Touch*) { leaving->removeFromParent(); };
  EventDispatcher::instance().addListener(remover, leaving);
  log.clear();
  ts.down(Vec2(10, 210), 1);
  ts.move(Vec2(11, 211), 1);
  ts.move(Vec2(12, 212), 1);
  ts.up(Vec2(12, 212), 1);
  ts.step(1);
  // The remover is asked first (added later to the same node) and takes L and its listener away.
  EXPECT_EQ(join(log), "L.began") << "nothing after the removal, and no all-at-once half touch";
}

TEST_F(Touches, IdsLocationsAndClaims) {
  Node* a = square(scene, "A", 0, 0, 0, true);
  square(scene, "B", 200, 0, 0, true);
  Vec2 start, previous, location, delta;
  auto* watch = TouchListener::create();
  watch->onBegan = [](Touch*) { return true; };
  // Each move overwrites the four values, so the checks below see the last one, touch 1 going from
  // (10, 10) to (12, 20) with a delta of (2, 10). The start and previous locations agree because
  // it was that touch's first move.
  watch->onMoved = [&](Touch* t) {
    start = t->getStartLocation();
    previous = t->getPreviousLocation();
    location = t->getLocation();
    delta = t->getDelta();
  };
  // A negative priority puts this listener ahead of both squares. It claims every touch, so it
  // must not swallow, or A and B would get nothing.
  EventDispatcher::instance().addListener(watch, -1);
  watch->setSwallow(false);
  ts.down(Vec2(10, 10), 1);
  ts.down(Vec2(210, 10), 2);
  ts.move(Vec2(215, 12), 2);
  ts.move(Vec2(12, 20), 1);
  ts.step(1);
  EXPECT_EQ(join(log), "A.began B.began B.moved2 A.moved1");
  EXPECT_EQ(start, Vec2(10, 10));
  EXPECT_EQ(previous, Vec2(10, 10));
  EXPECT_EQ(location, Vec2(12, 20));
  EXPECT_EQ(delta, Vec2(2, 10));
  log.clear();
  a->pause();
  ts.move(Vec2(50, 50), 1);
  ts.up(Vec2(50, 50), 1);
  // (200, 200) lies outside B, which covers y 0..100. The position is only tested when a touch
  // begins, so the claimant still gets its end.
  ts.up(Vec2(200, 200), 2);
  ts.step(1);
  EXPECT_EQ(join(log), "B.ended")
      << "A paused keeps its claim quietly; B ends wherever the touch is";
  a->resume();
  log.clear();
  ts.move(Vec2(5, 5), 1);
  ts.step(1);
  EXPECT_EQ(join(log), "") << "touch 1 is over";
}

TEST_F(Touches, ListenersAddedOrRemovedDuringADispatch) {
  Node* a = square(scene, "A", 0, 0, 2, false);
  Node* b = square(scene, "B", 0, 0, 1, false);
  auto* late = TouchListener::create();
  late->onBegan = [this](Touch*) {
    log.push_back("late");
    return false;
  };
  // Runs before the squares, and changes the listeners while the touch is still being handed
  // round: it takes away B's, whose turn is yet to come, and adds one at -5, which would sort
  // between itself and A.
  auto* first = TouchListener::create();
  first->onBegan = [&](Touch*) {
    log.push_back("first");
    EventDispatcher::instance().removeListenersFor(b);
    EventDispatcher::instance().addListener(late, -5);
    return false;
  };
  EventDispatcher::instance().addListener(first, -10);
  ts.down(Vec2(10, 10), 1);
  ts.step(1);
  EXPECT_EQ(join(log), "first A.began")
      << "B removed before its turn; the new one waits for the next touch";
  log.clear();
  // Must go before the second touch, otherwise it would log again and add late a second time.
  EventDispatcher::instance().removeListener(first);
  ts.down(Vec2(10, 10), 2);
  ts.step(1);
  EXPECT_EQ(join(log), "late A.began");

  // A node removed from inside its own callback.
  log.clear();
  // Becomes empty when the node is destroyed, so it can tell removal from destruction without
  // keeping the node alive.
  WeakRef<Node> weak(a);
  auto* killer = TouchListener::create();
  // Added to A after the square's own listener and therefore asked before it. A is gone by the
  // time that one would have its turn, so A.began is missing from the log.
  killer->onBegan = [a](Touch*) {
    a->removeFromParent();
    return true;
  };
  EventDispatcher::instance().addListener(killer, a);
  ts.down(Vec2(10, 10), 3);
  ts.step(1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(join(log), "late") << "its other listener went with it";
}

TEST_F(Touches, LayersInBothModes) {
  // Overrides one began handler for each touch mode, so the log shows which mode delivered the
  // touch. Moves are not overridden and leave no entry.
  struct Pad : Layer {
    std::vector<std::string>* log = nullptr;
    bool onTouchBegan(Touch* t) override {
      log->push_back("began" + std::to_string(t->getId()));
      return true;
    }
    void onTouchEnded(Touch*) override { log->push_back("ended"); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override {
      log->push_back("all" + std::to_string(ts.size()));
    }
  };
  auto* pad = new Pad();
  pad->init();
  pad->autorelease();
  pad->log = &log;
  scene->addChild(pad);
  EXPECT_EQ(pad->getContentSize(), ts.stage().getVisibleSize());
  EXPECT_TRUE(pad->isIgnoreAnchorForPosition());
  EXPECT_EQ(tapAt(Vec2(5, 5)), "") << "touch off by default";
  pad->setTouchEnabled(true);
  EXPECT_EQ(tapAt(Vec2(5, 5)), "began1 ended");
  // Switching the mode while touch is enabled takes effect at the next touch: only the all-at-once
  // handler answers, with one touch in its list.
  pad->setTouchMode(TouchMode::AllAtOnce);
  EXPECT_EQ(tapAt(Vec2(5, 5)), "all1");
  pad->setTouchEnabled(false);
  EXPECT_EQ(tapAt(Vec2(5, 5)), "");
}

TEST_F(Touches, CustomEventsByNameSynchronouslyWithUserData) {
  Node* owner = Node::create();
  scene->addChild(owner);
  std::vector<std::string> got;
  int payload = 41;
  // The callback adds one to the payload through the user data pointer, so the number in each
  // entry gives the order of the calls. An event sent without data has a null pointer and logs
  // "-".
  auto listen = [&](const std::string& event, const std::string& who) {
    return CustomListener::create(event, [&got, who](CustomEvent& e) {
      int* p = static_cast<int*>(e.getUserData());
      got.push_back(who + ":" + e.getName() + ":" + (p ? std::to_string(++*p) : "-"));
    });
  };
  EventDispatcher::instance().addListener(listen("score", "node"), owner);
  EventDispatcher::instance().addListener(listen("score", "early"), -1);
  EventDispatcher::instance().addListener(listen("other", "x"), 1);
  EventDispatcher::instance().dispatchCustom("score", &payload);
  EXPECT_EQ(payload, 43) << "both ran before dispatchCustom returned";
  // The payload goes from 41 to 42 in the listener at -1 and then to 43 in the node's, although
  // the node's was added first. The "other" listener is not called.
  EXPECT_EQ(got, (std::vector<std::string>{"early:score:42", "node:score:43"}));
  got.clear();
  owner->pause();
  EventDispatcher::instance().dispatchCustom("score");
  EXPECT_EQ(got, std::vector<std::string>{"early:score:-"});
  got.clear();
  // Resumed before it is removed, so that the missing entry below comes from the removal and not
  // from the pause.
  owner->resume();
  owner->removeFromParent();
  EventDispatcher::instance().dispatchCustom("score");
  EXPECT_EQ(got, std::vector<std::string>{"early:score:-"}) << "the node's listener went with it";
}

namespace {
// A control that claims every touch inside its 100 x 100 square.
class Pad : public TouchNode {
 public:
  static Pad* create(std::vector<std::string>* log) {
    auto* p = new Pad();
    p->log = log;
    p->setContentSize(Size(100, 100));
    p->autorelease();
    return p;
  }

 protected:
  // Logs before testing the point, so every time the control is asked shows up, including the
  // times it refuses.
  bool touchBegan(Touch* t) override {
    log->push_back("pad.asked");
    return Rect(0, 0, 100, 100).containsPoint(convertToNodeSpace(t->getLocation()));
  }
  void touchEnded(Touch*) override { log->push_back("pad.ended"); }

 private:
  std::vector<std::string>* log = nullptr;
};
}  // namespace

// A control keeps its listener while it is off the stage. Taken off and put back by a handler
// of one touch, it is not asked for that touch, and is asked once for each touch after.
TEST_F(Touches, AControlTakenOffAndPutBackInOneDispatchIsAskedOnceAfter) {
  // This reference keeps the control alive between being taken off the stage and being put back.
  RefPtr<Pad> pad = Pad::create(&log);
  scene->addChild(pad.get());
  bool again = true;
  auto* first = TouchListener::create();
  first->onBegan = [&](Touch*) {
    log.push_back("first");
    if (again) {
      pad->removeFromParent();
      scene->addChild(pad.get());
      // Only the first touch moves the control; the later taps check the order that this one left
      // behind.
      again = false;
    }
    return false;
  };
  EventDispatcher::instance().addListener(first, -10);
  EXPECT_EQ(tapAt(Vec2(10, 10)), "first") << "put back during the touch: from the next one";
  // Outside, so that it claims nothing and every listing of it is asked.
  EXPECT_EQ(tapAt(Vec2(150, 150)), "first pad.asked");
  EXPECT_EQ(tapAt(Vec2(10, 10)), "first pad.asked pad.ended");
  pad->removeFromParent();
  EXPECT_EQ(tapAt(Vec2(10, 10)), "first") << "off the stage";
  scene->addChild(pad.get());
  EXPECT_EQ(tapAt(Vec2(150, 150)), "first pad.asked");
  EXPECT_EQ(tapAt(Vec2(10, 10)), "first pad.asked pad.ended");
  EventDispatcher::instance().removeListener(first);
}
