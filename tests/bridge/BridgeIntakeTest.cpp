/*
 * Drives the Bridge through a running Stage, from text handed to receive() to the handler that
 * gets its data. receive() only queues, and may be called from other threads; the next frame
 * matches queued replies to registrations and turns each into an action on its target node, and
 * the frame after that runs it. That is why most tests step two frames before they look. Replies
 * whose target is off the stage stay queued. Stage and Bridge are shared singletons, so the
 * fixture resets both around each test and captures the sent envelopes and the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/bridge/DesktopBridgeSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

using engine::Bridge;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Stage;
using engine::Value;
using engine::ValueMap;

namespace {

// One handler run as recorder() saw it. The data is empty when the handler was given a null
// pointer, which differs from an empty map.
struct Call {
  int sender;  // the sender's tag
  std::optional<ValueMap> data;
};

class BridgeIntake : public ::testing::Test {
 protected:
  // The singletons are cleared first, since an earlier test may have left a scene or registrations
  // in them.
  void SetUp() override {
    Stage::instance().reset();
    Bridge::instance().reset();
    Bridge::instance().setSink([this](const std::string& text) { sent.push_back(text); });
    scene = Scene::create();
    Stage::instance().runWithScene(scene.get());
    // Tags start at 1, so the node with tag t is nodes[t - 1]; this leaves 0 free to mean "no
    // handler" in the tables.
    for (int tag = 1; tag <= 3; ++tag) {
      Node* n = Node::create();
      n->setTag(tag);
      scene->addChild(n);
      nodes.push_back(n);
    }
    previousLog =
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { log += tag + ": " + text + "\n"; });
  }
  // The log sink goes back first because the fixture's own sink writes into a member, and nothing
  // may call it once the fixture is gone.
  void TearDown() override {
    engine::setLogSink(previousLog);
    Bridge::instance().reset();
    Stage::instance().reset();
    engine::AutoreleasePool::instance().drain();
  }
  // Copies the map instead of keeping the pointer, so that calls can be checked long after the
  // handler has returned.
  Bridge::Handler recorder() {
    return [this](Node* sender, const ValueMap* data) {
      calls.push_back(Call{sender ? sender->getTag() : -1,
                           data ? std::optional<ValueMap>(*data) : std::nullopt});
    };
  }
  // Runs n frames of a sixtieth of a second; each one gives the bridge a turn to take its queue.
  void step(int n) {
    for (int i = 0; i < n; ++i) Stage::instance().step(1.0f / 60);
  }

  RefPtr<Scene> scene;
  // These are plain pointers: the scene's child list keeps the nodes alive, so a node taken out of
  // the scene may leave its entry dangling.
  std::vector<Node*> nodes;  // tags 1, 2, 3, in the running scene
  std::vector<std::string> sent;
  std::vector<Call> calls;
  std::string log;
  engine::LogSink previousLog;
};

// Sending without a map leaves the parameters out, while sending {} writes an empty object. An
// empty name sends nothing, with or without parameters.
TEST_F(BridgeIntake, SendsEnvelopesToTheSinkAndNothingForAnEmptyName) {
  auto& b = Bridge::instance();
  b.send("showBanner");
  b.send("");
  b.send("", {{"k", "v"}});
  b.send("reportScore", {});
  b.send("reportScore", {{"best", "31"}});
  EXPECT_EQ(sent,
            (std::vector<std::string>{
                R"({"calling_method_name":"showBanner"})",
                R"({"calling_method_name":"reportScore","calling_method_params":{}})",
                R"({"calling_method_name":"reportScore","calling_method_params":{"best":"31"}})"}));
}

// Each row registers handlers in order, removes some groups, then feeds in one reply. Of several
// registrations for a name the earliest one left wins, whatever its group: with G1 removed, "r"
// falls to node 1 in G2. Malformed JSON is reported on stderr, while a missing name, a wrong type
// or an unknown name goes to the log.
TEST_F(BridgeIntake, RepliesFindTheirHandler) {
  struct Reg {
    const char* name;
    const char* group;
    int node;  // tag
  };
  struct Case {
    const char* what;
    std::vector<Reg> regs;
    std::vector<std::string> removeGroups;
    std::string reply;
    int handledBy;  // tag, 0 for none
    std::optional<ValueMap> data;
    // An empty string in this or the next field expects no particular text, since find("")
    // succeeds at position 0.
    const char* stderrHas;
    const char* logHas;
  } cases[] = {
      {"bad json",
       {{"r", "G", 1}},
       {},
       R"({"calling_method_name":"r")",
       0,
       std::nullopt,
       "error: on line 1: ",
       ""},
      {"bad json, later line",
       {{"r", "G", 1}},
       {},
       "{\n\n\"calling_method_name\" \"r\"}",
       0,
       std::nullopt,
       "error: on line 3: ",
       ""},
      {"missing name",
       {{"r", "G", 1}},
       {},
       R"({"calling_method_params":{"a":"b"}})",
       0,
       std::nullopt,
       "",
       "calling_method_name"},
      {"name not a string",
       {{"1", "G", 1}},
       {},
       R"({"calling_method_name":1})",
       0,
       std::nullopt,
       "",
       "not a string"},
      {"no registration",
       {{"other", "G", 1}},
       {},
       R"({"calling_method_name":"r"})",
       0,
       std::nullopt,
       "",
       "no handler for reply \"r\""},
      {"first registration across groups",
       {{"x", "A", 3}, {"r", "G1", 2}, {"r", "G2", 1}},
       {},
       R"({"calling_method_name":"r"})",
       2,
       std::nullopt,
       "",
       ""},
      {"first registration within a group",
       {{"r", "G", 1}, {"r", "G", 2}},
       {},
       R"({"calling_method_name":"r","calling_method_params":{}})",
       1,
       ValueMap{},
       "",
       ""},
      {"after its group is removed the next one",
       {{"r", "G1", 2}, {"r", "G2", 1}, {"r", "G1", 3}},
       {"G1"},
       R"({"calling_method_name":"r"})",
       1,
       std::nullopt,
       "",
       ""},
      {"every group removed",
       {{"r", "G1", 2}},
       {"G1"},
       R"({"calling_method_name":"r"})",
       0,
       std::nullopt,
       "",
       "no handler"},
      {"parameters converted",
       {{"r", "G", 3}},
       {},
       R"({"calling_method_name":"r","calling_method_params":{"s":"x","i":3,"f":2.5,"t":true,"n":false,"z":null,"a":[]}})",
       3,
       ValueMap{{"s", Value("x")},
                {"i", Value("3")},
                {"f", Value("2.5")},
                {"t", Value("1")},
                {"n", Value("0")}},
       "",
       ""},
      {"parameters not an object",
       {{"r", "G", 3}},
       {},
       R"({"calling_method_name":"r","calling_method_params":5})",
       3,
       std::nullopt,
       "",
       ""},
  };
  for (auto& c : cases) {
    // Registrations would otherwise pile up from row to row, and an earlier row's "r" would win.
    Bridge::instance().reset();
    calls.clear();
    log.clear();
    for (auto& r : c.regs)
      Bridge::instance().addHandler(r.name, r.group, nodes[r.node - 1], recorder());
    for (auto& g : c.removeGroups) Bridge::instance().removeGroup(g);
    Bridge::instance().receive(c.reply);
    // Capture must begin before the step, because the reply is parsed in the frame and not inside
    // receive().
    testing::internal::CaptureStderr();
    step(1);  // the frame task turns the reply into an action
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(calls.empty()) << c.what << ": the handler runs at the next frame, not this one";
    step(1);
    EXPECT_NE(err.find(c.stderrHas), std::string::npos) << c.what << "\nstderr: " << err;
    // A row that expects no parse error must not show one either, which the search for an empty
    // string would miss.
    if (!*c.stderrHas) {
      EXPECT_EQ(err.find("error: on line"), std::string::npos) << c.what << err;
    }
    EXPECT_NE(log.find(c.logHas), std::string::npos) << c.what << "\nlog: " << log;
    EXPECT_EQ(calls.size(), c.handledBy ? 1u : 0u) << c.what;
    if (c.handledBy && calls.size() == 1) {
      EXPECT_EQ(calls[0].sender, c.handledBy) << c.what;
      EXPECT_EQ(calls[0].data.has_value(), c.data.has_value()) << c.what;
      if (c.data && calls[0].data) {
        EXPECT_EQ(Value(*calls[0].data), Value(*c.data)) << c.what;
      }
    }
    // Extra frames would show a reply that was left queued or an action that ran twice.
    step(3);
    EXPECT_EQ(calls.size(), c.handledBy ? 1u : 0u) << c.what << ": a reply is handled once";
    EXPECT_EQ(Bridge::instance().pendingCount(), 0u) << c.what;
  }
}

// A handler run obeys its node like other actions do: pausing holds it back and stopAllActions()
// cancels it. The data pointer must also stay good after the handler returns, for the rest of that
// frame.
TEST_F(BridgeIntake, TheHandlerIsAnActionOfItsTarget) {
  Node* target = nodes[1];
  const ValueMap* kept = nullptr;
  std::string seenLater;
  Bridge::instance().addHandler("r", "G", target, [&](Node* sender, const ValueMap* data) {
    calls.push_back(Call{sender->getTag(), std::nullopt});
    kept = data;
  });
  // Read the dictionary after the handler has returned, later in the same frame (timers).
  nodes[0]->schedule("peek", [&](float) {
    // Reads only once, so the pointer is not followed again in a later frame, when the dictionary
    // may be gone.
    if (kept && seenLater.empty()) seenLater = kept->at("w").asString();
  });
  target->pause();
  Bridge::instance().receive(R"({"calling_method_name":"r","calling_method_params":{"w":"kept"}})");
  // Two frames would be enough for a target that is not paused, so four show that the action is
  // being held.
  step(4);
  EXPECT_TRUE(calls.empty()) << "a paused target holds its actions";
  target->resume();
  step(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].sender, 2);
  EXPECT_EQ(seenLater, "kept");

  // Stopping the target's actions takes a reply that has become an action with it.
  calls.clear();
  Bridge::instance().receive(R"({"calling_method_name":"r"})");
  step(1);
  // After one frame the reply is no longer in the queue but an action on the target, so stopping
  // the actions loses it for good.
  target->stopAllActions();
  step(2);
  EXPECT_TRUE(calls.empty());
}

// Two fates for a reply that cannot run now: if its target has been destroyed it is dropped, and
// if the target is merely off the stage it stays in the queue and counts in pendingCount().
TEST_F(BridgeIntake, DestroyedTargetsDropAndTargetsOffStageWait) {
  auto& b = Bridge::instance();
  // Gone before the reply comes.
  Node* doomed = nodes[2];
  b.addHandler("gone", "G", doomed, recorder());
  doomed->removeFromParent();
  // Leaving the parent is not enough by itself; the pool may still hold a reference, and the drain
  // gives that up.
  engine::AutoreleasePool::instance().drain();
  b.receive(R"({"calling_method_name":"gone"})");
  step(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(log.find("gone"), std::string::npos) << log;
  EXPECT_EQ(b.pendingCount(), 0u);

  // Not on the stage: waits, then runs once it is.
  RefPtr<Node> offstage = Node::create();
  offstage->setTag(9);
  b.addHandler("later", "G", offstage.get(), recorder());
  b.receive(R"({"calling_method_name":"later","calling_method_params":{"k":"v"}})");
  // Far more frames than a delivery needs, so a count of 1 afterwards means the reply waits and is
  // not just late.
  step(5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(b.pendingCount(), 1u);
  // A scene that is not the running one is not the stage either.
  RefPtr<Scene> other = Scene::create();
  other->addChild(offstage.get());
  step(3);
  EXPECT_TRUE(calls.empty());
  // The node has to leave the other scene before it can join the running one.
  offstage->removeFromParent(false);
  scene->addChild(offstage.get());
  step(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].sender, 9);
  EXPECT_EQ(Value(*calls[0].data), Value(ValueMap{{"k", Value("v")}}));
  EXPECT_EQ(b.pendingCount(), 0u);

  // Destroyed while waiting.
  calls.clear();
  RefPtr<Node> lost = Node::create();
  b.addHandler("lost", "G", lost.get(), recorder());
  b.receive(R"({"calling_method_name":"lost"})");
  step(2);
  EXPECT_EQ(b.pendingCount(), 1u);
  // With the target gone the waiting reply has to leave the queue too, or it would wait for a node
  // that can never come on stage.
  lost = nullptr;
  step(2);
  EXPECT_EQ(b.pendingCount(), 0u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeIntake, RepliesFromManyThreadsAllArriveInOrderPerThread) {
  std::vector<std::pair<int, int>> seen;
  Bridge::instance().addHandler("r", "G", nodes[0], [&](Node*, const ValueMap* data) {
    seen.emplace_back(data->at("t").asInt(), data->at("i").asInt());
  });
  // Both are constants known at compile time, which lets the thread lambda read `each` without
  // capturing it.
  const int threads = 4, each = 100;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t] {
      for (int i = 0; i < each; ++i)
        Bridge::instance().receive(engine::formatString(
            R"({"calling_method_name":"r","calling_method_params":{"t":%d,"i":%d}})", t, i));
    });
  // All threads finish before the first step, so the 400 replies are queued together and two
  // frames deliver them.
  for (auto& th : pool) th.join();
  step(2);
  ASSERT_EQ(seen.size(), static_cast<size_t>(threads * each));
  // Holds the next number expected from each thread. Threads may interleave freely, but within one
  // thread the numbers must run 0, 1, 2 without a gap.
  std::vector<int> next(threads, 0);
  for (auto& [t, i] : seen) EXPECT_EQ(i, next[t]++) << "thread " << t;
}

// Replies flooding in between two frames: the queue stays bounded, the drop is said in one line,
// the replies it kept arrive in order, and the next frame's replies are taken again.
TEST_F(BridgeIntake, AFloodOfRepliesIsBoundedAndTheDropSaidOnce) {
  auto& b = Bridge::instance();
  std::vector<std::pair<int, int>> seen;
  b.addHandler("r", "G", nodes[0], [&](Node*, const ValueMap* data) {
    seen.emplace_back(data->at("t").asInt(), data->at("i").asInt());
  });
  // Sends 4 * each replies from four threads and returns when all are in, with no frame in between
  // to empty the queue.
  auto flood = [&](int each) {
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
      pool.emplace_back([t, each] {
        for (int i = 0; i < each; ++i)
          Bridge::instance().receive(engine::formatString(
              R"({"calling_method_name":"r","calling_method_params":{"t":%d,"i":%d}})", t, i));
      });
    for (auto& th : pool) th.join();
  };
  // Counts the drop messages logged so far; stepping `at` past a hit keeps the search from finding
  // the same one again. The log is not cleared during the test, so the expected counts add up.
  auto drops = [&] {
    size_t n = 0, at = 0;
    while ((at = log.find("replies dropped", at)) != std::string::npos) ++n, ++at;
    return n;
  };
  // That is 200000 replies in all, yet the queue holds kMaxQueued of them and the rest produce a
  // single log line.
  flood(50000);
  EXPECT_EQ(b.pendingCount(), Bridge::kMaxQueued);
  EXPECT_EQ(drops(), 1u) << log;
  step(2);
  ASSERT_EQ(seen.size(), Bridge::kMaxQueued);
  std::vector<int> next(4, 0);
  // No gaps within a thread means the replies that came first were kept and the later ones
  // refused, not the oldest pushed out.
  for (auto& [t, i] : seen) EXPECT_EQ(i, next[t]++) << "thread " << t;
  // A frame took the queue: it fills again, and a new flood is said again, once.
  flood(1000);
  EXPECT_EQ(drops(), 2u) << log;
  step(2);
  EXPECT_EQ(seen.size(), 2 * Bridge::kMaxQueued);
  // Large replies count by their bytes.
  std::string big = R"({"calling_method_name":"r","calling_method_params":{"t":0,"i":0,"pad":")" +
                    std::string(1 << 20, 'p') + R"("}})";
  // Ten replies of a little over a mebibyte each: far too few to reach the count limit, so only
  // the byte limit can stop them.
  for (int i = 0; i < 10; ++i) b.receive(big);
  // The byte limit may be passed by less than one reply.
  EXPECT_LT(b.pendingCount() * big.size(), Bridge::kMaxQueuedBytes + big.size());
  EXPECT_EQ(drops(), 3u) << log;
  step(2);

  // Replies for a target off the stage wait, as many as the queue holds, in the order they came.
  seen.clear();
  RefPtr<Node> offstage = Node::create();
  b.addHandler("w", "G", offstage.get(),
               [&](Node*, const ValueMap* data) { seen.emplace_back(0, data->at("i").asInt()); });
  // The second batch arrives while the first still waits in the queue, so waiting replies must
  // count against the limit. Together they are 1200, which is more than fits.
  for (int batch = 0; batch < 2; ++batch) {
    for (int i = 0; i < 600; ++i)
      b.receive(engine::formatString(
          R"({"calling_method_name":"w","calling_method_params":{"i":%d}})", batch * 600 + i));
    step(1);
  }
  EXPECT_EQ(b.pendingCount(), Bridge::kMaxQueued);
  EXPECT_EQ(drops(), 4u) << log;
  scene->addChild(offstage.get());
  step(2);
  ASSERT_EQ(seen.size(), Bridge::kMaxQueued);
  // The numbers run on across both batches, so a match at each index proves that the earliest
  // replies were kept and in their order.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, static_cast<int>(i));
}

// A handler may change the registrations while it runs. Replies already matched keep the handler
// they were given, even after its group is removed; only replies matched later see the change.
TEST_F(BridgeIntake, AHandlerMayRemoveItsGroupAndRegisterAgain) {
  auto& b = Bridge::instance();
  int runs = 0;
  b.addHandler("r", "Once", nodes[0], [&](Node*, const ValueMap*) {
    ++runs;
    Bridge::instance().removeGroup("Once");
    Bridge::instance().addHandler("r2", "Next", nodes[1], recorder());
  });
  b.receive(R"({"calling_method_name":"r"})");
  b.receive(R"({"calling_method_name":"r"})");  // matched in the same frame: both go to Once
  step(2);
  // The second run happened although the first had already removed the group, because both replies
  // were matched before either handler ran.
  EXPECT_EQ(runs, 2);
  b.receive(R"({"calling_method_name":"r"})");
  b.receive(R"({"calling_method_name":"r2"})");
  step(2);
  // "Once" is no longer registered, so this third "r" finds no handler and the count stays at 2.
  EXPECT_EQ(runs, 2);
  // "r2" was registered by both runs, but a reply goes only to the first match.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].sender, 2);
  EXPECT_EQ(b.registrationCount(), 2u);  // registered twice, never checked for duplicates
}

}  // namespace

namespace {

// Takes the round trip of the desktop host: send() reaches the sink, which logs the envelope and
// feeds the matching line of the replies file back as a reply.
TEST_F(BridgeIntake, TheDesktopSinkLogsAndAnswersFromTheRepliesFile) {
  std::string dir = testing::TempDir() + std::to_string(::getpid()) + "-";
  std::string logPath = dir + "desktop-bridge.log", repliesPath = dir + "desktop-replies.txt";
  {
    std::ofstream out(repliesPath);
    out << "# replies\n"
        << "getOnlineParams "
           "{\"calling_method_name\":\"receiveOnlinParams\",\"calling_method_params\":{"
           "\"showShopOptions\":\"1\"}}\n";
  }
  engine::DesktopBridgeSink sink;
  ASSERT_TRUE(sink.open(logPath, repliesPath));
  // Replaces the recording sink from SetUp(), so nothing lands in `sent` in this test.
  sink.install();
  Bridge::instance().addHandler("receiveOnlinParams", "QMHelperSelectors", nodes[0], recorder());
  Bridge::instance().send("getOnlineParams");
  Bridge::instance().send("popShare", {{"word", "最佳"}});  // no answer for this one
  // The answer takes the same road as any other reply, so it needs the usual two frames.
  step(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].sender, 1);
  EXPECT_EQ(Value(*calls[0].data), Value(ValueMap{{"showShopOptions", Value("1")}}));

  // The sink still has the log open, so the lines must already be in the file. The message without
  // an answer is logged as well, with its text escaped to ASCII.
  std::ifstream in(logPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "{\"calling_method_name\":\"getOnlineParams\"}\n"
            "{\"calling_method_name\":\"popShare\",\"calling_method_params\":{\"word\":"
            "\"\\u6700\\u4F73\"}}\n");
  // The reset comes while `sink` is still alive, since that is a local and the Bridge outlives it.
  Bridge::instance().reset();
  std::remove(logPath.c_str());
  std::remove(repliesPath.c_str());
}

}  // namespace
