#pragma once
// The message bridge between the library and the app side.
//
// Sending: send() builds the envelope (see BridgeCodec) and hands the text to the sink at once;
// nothing waits for an answer. An empty name sends nothing.
//
// Replies: receive() may be called from any thread; it only queues the text. The queue holds
// at most kMaxQueued replies and kMaxQueuedBytes of text between two frames: a reply past that
// is dropped, and the first one dropped logs one line until the next frame takes the queue. On
// the engine
// thread, once a frame (the Stage's "bridge" frame task, after the timers), pump() takes the
// queue in order:
//   - text that does not parse is reported on stderr as "error: on line %d: %s" and dropped;
//   - a reply without a "calling_method_name", or whose name is not a string, is dropped;
//   - the first registration with that name, in the order they were added and in any group, is
//     the only one used; with none the reply is dropped;
//   - the handler then runs as a Call action on the registration's target, so at the next
//     frame, with the target as sender and the converted parameters (null when the reply had
//     none); the dictionary lives until the end of that frame.
// A target that has been destroyed drops the reply. A target that is not in the running scene
// keeps the reply waiting (checked again each frame) until it is; at most kMaxQueued replies
// wait, one more is dropped and logged.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/bridge/BridgeCodec.h"

namespace engine {

class Node;

class Bridge {
 public:
  using Handler = std::function<void(Node* sender, const ValueMap* data)>;
  using Sink = std::function<void(const std::string& envelope)>;

  static constexpr size_t kMaxQueued = 1024;
  static constexpr size_t kMaxQueuedBytes = 4u << 20;

  static Bridge& instance();

  void send(const std::string& name);
  void send(const std::string& name, const std::map<std::string, std::string>& params);
  // Appends a registration; the same name, group or target may come any number of times. The
  // target is held weakly.
  void addHandler(const std::string& name, const std::string& group, Node* target, Handler handler);
  // Drops every registration of the group.
  void removeGroup(const std::string& group);
  // Queues a reply text; any thread.
  void receive(const std::string& json);
  // Where sent envelopes go. Without a sink they are only logged.
  void setSink(Sink sink);

  // Turns queued replies into actions. The Stage's frame task calls it; hosts and tests may too.
  void pump();
  // Registers pump() as the Stage's "bridge" frame task when it is not there (addHandler does
  // this too, so a Stage::reset() between runs is harmless). Engine thread.
  void attachToStage();

  size_t registrationCount() const;
  // Replies queued or waiting for their target to be on the stage.
  size_t pendingCount() const;
  // Forgets registrations, queued and waiting replies, and the sink (for tests).
  void reset();

 private:
  friend class Runtime;
  Bridge() = default;
  void post(const std::string& name, const BridgeCodec::Params* params);
  void deliver(const std::string& text);

  struct Registration {
    std::string name, group;
    WeakRef<Node> target;
    Handler handler;
  };
  struct Waiting {
    WeakRef<Node> target;
    Handler handler;
    std::string name;
    BridgeReply reply;
  };

  mutable std::mutex queueLock;
  std::vector<std::string> queue;  // from any thread
  size_t queuedBytes = 0;
  size_t dropped = 0;  // since the queue was last taken
  mutable std::mutex sinkLock;
  Sink sink;
  // Engine thread only.
  std::vector<Registration> registrations;
  std::vector<Waiting> waiting;  // at most kMaxQueued
  size_t droppedWaiting = 0;
};

}  // namespace engine
