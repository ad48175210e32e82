#pragma once
// Per-frame updates and timers. The stage runs updates (registration order) and then timers,
// once per frame. A node's entries run only while it is running and not paused; entries with no
// node always run. Unscheduling anything, or removing the node, from inside a callback is safe;
// entries added during a frame first run in the next one.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  static Scheduler& instance();
  static constexpr unsigned kRepeatForever = 0xffffffffu;

  // Calls node->update(dt) every frame. Scheduling twice keeps the first place.
  void scheduleUpdate(Node* node);
  void unscheduleUpdate(Node* node);
  bool isUpdateScheduled(const Node* node) const;

  // fn(elapsed) after delay, then every interval (0: every frame), repeat more times.
  // The same key on the same node replaces the timer.
  void schedule(Node* node, const std::string& key, std::function<void(float)> fn, float interval,
                unsigned repeat, float delay);
  void unschedule(Node* node, const std::string& key);
  void unscheduleAllFor(Node* node);
  bool isScheduled(const Node* node, const std::string& key) const;
  void unscheduleEverything();

  // While one is alive, removals only mark; the lists are tidied once at the end.
  class Hold {
   public:
    Hold() { ++instance().locked; }
    ~Hold() {
      --instance().locked;
      instance().compact();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  // One frame: updates, then timers.
  void update(float dt);
  void runUpdates(float dt);
  void runTimers(float dt);

 private:
  friend class Runtime;
  Scheduler() = default;
  struct UpdateEntry {
    Node* node;  // retained
    bool dead;
  };
  struct Timer {
    Node* node;  // retained (may be null)
    std::string key;
    std::function<void(float)> fn;
    double interval, delay, elapsed;
    unsigned repeat, runs;
    bool waiting;  // still in the first delay
    bool dead;
  };
  void compact();
  std::vector<UpdateEntry> updates;
  std::vector<Timer*> timers;  // stable while a callback runs
  // compact()'s lists, kept for their storage.
  std::vector<Node*> dropped;
  std::vector<Timer*> retired;
  int locked = 0;
  bool dirty = false;
};

}  // namespace engine
