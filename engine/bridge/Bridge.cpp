/*
 * Sends text messages out through a sink and brings replies back to handlers on the engine thread.
 * Outgoing text is built and passed to the sink inside send(). Incoming text crosses threads
 * through queue, under queueLock; pump() swaps it out, deliver() matches each text to a
 * registration and puts it in waiting, and the second half of pump() turns waiting entries into
 * actions once their target is on the stage. registrations and waiting have no lock, so only the
 * engine thread may touch them.
 */
#include "engine/bridge/Bridge.h"

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {
const char* kTag = "bridge";

// Keeps a reply's dictionary alive past the handler, until the frame's pool drains.
class ReplyData : public Ref {
 public:
  explicit ReplyData(BridgeReply r) : reply(std::move(r)) {}
  BridgeReply reply;
};

// With no running scene this is false for every node, so replies stay in waiting until a scene
// runs.
bool onStage(Node* node) {
  Scene* running = Stage::instance().getRunningScene();
  return running && node->isRunning() && node->getScene() == running;
}
}  // namespace

Bridge& Bridge::instance() { return Service<Bridge>::get("Bridge"); }

void Bridge::attachToStage() {
  // Stage::reset() drops frame tasks; registering again brings it back.
  if (!Stage::instance().hasFrameTask("bridge"))
    Stage::instance().addFrameTask("bridge", [] { Bridge::instance().pump(); });
}

void Bridge::send(const std::string& name) { post(name, nullptr); }

void Bridge::send(const std::string& name, const std::map<std::string, std::string>& params) {
  post(name, &params);
}

void Bridge::post(const std::string& name, const BridgeCodec::Params* params) {
  if (name.empty()) return;
  std::string text = BridgeCodec::envelope(name, params);
  Sink s;
  {
    // Copying the sink lets it run without sinkLock, so a sink that calls send() or setSink()
    // itself does not deadlock.
    std::lock_guard<std::mutex> g(sinkLock);
    s = sink;
  }
  // The text is empty when the codec could not write the name, which it has already logged.
  if (text.empty()) return;
  if (s) {
    s(text);
  } else {
    ELOG(kTag, "no app side; not sent: %s", text.c_str());
  }
}

void Bridge::addHandler(const std::string& name, const std::string& group, Node* target,
                        Handler handler) {
  attachToStage();
  registrations.push_back(Registration{name, group, WeakRef<Node>(target), std::move(handler)});
}

void Bridge::removeGroup(const std::string& group) {
  std::vector<Registration> kept;
  // The kept ones stay in their order, because deliver() uses the first registration that matches.
  for (auto& r : registrations)
    if (r.group != group) kept.push_back(std::move(r));
  registrations.swap(kept);
}

void Bridge::receive(const std::string& json) {
  std::lock_guard<std::mutex> g(queueLock);
  // The new text counts too: with 4194300 bytes queued, 4 more fit and 5 do not. A shorter reply
  // can still get in after a longer one was dropped.
  if (queue.size() >= kMaxQueued || queuedBytes + json.size() > kMaxQueuedBytes) {
    if (dropped++ == 0)
      ELOG_WARN(kTag,
                "reply queue full (%zu replies, %zu bytes at most until the next frame): "
                "replies dropped until a frame takes the queue",
                kMaxQueued, kMaxQueuedBytes);
    return;
  }
  queuedBytes += json.size();
  queue.push_back(json);
}

void Bridge::setSink(Sink s) {
  std::lock_guard<std::mutex> g(sinkLock);
  sink = std::move(s);
}

void Bridge::deliver(const std::string& text) {
  BridgeReply reply;
  int line = 0;
  std::string error;
  switch (BridgeCodec::parseReply(text, reply, &line, &error)) {
    case BridgeCodec::Result::BadJson:
      std::fprintf(stderr, "error: on line %d: %s\n", line, error.c_str());
      return;
    case BridgeCodec::Result::NoName:
      ELOG_WARN(kTag, "reply without \"calling_method_name\" dropped: %s", text.c_str());
      return;
    case BridgeCodec::Result::NameNotString:
      ELOG_WARN(kTag, "reply whose \"calling_method_name\" is not a string dropped: %s",
                text.c_str());
      return;
    case BridgeCodec::Result::Ok:
      break;
  }
  for (auto& r : registrations) {
    if (r.name != reply.name) continue;
    // Braced values are evaluated left to right, so reply.name is copied before reply is moved
    // from. The handler is a copy as well, so a later removeGroup() does not stop a reply already
    // waiting.
    waiting.push_back(Waiting{r.target, r.handler, reply.name, std::move(reply)});
    return;
  }
  ELOG_WARN(kTag, "no handler for reply \"%s\"; dropped", reply.name.c_str());
}

void Bridge::pump() {
  std::vector<std::string> texts;
  {
    std::lock_guard<std::mutex> g(queueLock);
    // Only the swap happens under the lock, so receive() on other threads is not held up by
    // parsing.
    texts.swap(queue);
    queuedBytes = 0;
    dropped = 0;
  }
  for (auto& t : texts) deliver(t);

  std::vector<Waiting> still;
  std::vector<Waiting> now;
  now.swap(waiting);
  for (auto& w : now) {
    Node* target = w.target.get();
    if (!target) {
      ELOG_WARN(kTag, "the target of reply \"%s\" is gone; dropped", w.name.c_str());
      continue;
    }
    if (!onStage(target)) {
      // As many wait for their targets as the queue holds between frames, no more.
      if (still.size() < kMaxQueued)
        still.push_back(std::move(w));
      else
        ++droppedWaiting;
      continue;
    }
    RefPtr<ReplyData> data = makeRef<ReplyData>(std::move(w.reply));
    Handler handler = std::move(w.handler);
    target->runAction(Call::create([target, data, handler] {
      // The handler may drop the action (and this closure) by stopping its target's actions.
      RefPtr<ReplyData> keep = data;
      // The extra reference belongs to the autorelease pool, so the data pointer stays valid after
      // keep goes out of scope.
      keep->retain();
      keep->autorelease();
      // A copy on the stack, since the closure that holds handler may be destroyed during the
      // call.
      Handler h = handler;
      if (h) h(target, keep->reply.hasData ? &keep->reply.data : nullptr);
    }));
  }
  waiting.swap(still);
  if (droppedWaiting)
    ELOG_WARN(kTag, "%zu replies dropped: %zu already wait for their targets to be on the stage",
              droppedWaiting, kMaxQueued);
  droppedWaiting = 0;
}

size_t Bridge::registrationCount() const { return registrations.size(); }

// Engine thread only: queueLock covers queue but not waiting.
size_t Bridge::pendingCount() const {
  std::lock_guard<std::mutex> g(queueLock);
  return queue.size() + waiting.size();
}

void Bridge::reset() {
  {
    std::lock_guard<std::mutex> g(queueLock);
    queue.clear();
    queuedBytes = 0;
    dropped = 0;
  }
  setSink(nullptr);
  registrations.clear();
  waiting.clear();
}

}  // namespace engine
