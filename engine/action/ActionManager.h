#pragma once
// Runs the actions of every node, in the order the nodes got their first action and then the
// order the actions were run. Actions of a node that is not running, or is paused, wait.
// Stopping actions, or removing the node, from inside an action is safe: the node and the
// action stay alive until the frame's pass is over.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  static ActionManager& instance();
  ~ActionManager();

  // Retains the action and the target while the action runs; starts it at once.
  void addAction(Action* action, Node* target);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  // The first one with the tag / every one with it.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void removeAllActions();
  // Room for count more nodes to get their first action at once (the children of a panel shown
  // at the end of a run): their entries, map slots and lists are made now, not then.
  void reserveTargets(size_t count);

  // One frame.
  void update(float dt);

  // While one is alive, removals only mark; the lists are tidied once at the end. Taking a whole
  // tree down this way costs a pass, not a pass per node.
  class Hold {
   public:
    Hold() { ++instance().locked; }
    ~Hold() { instance().unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

 private:
  friend class Runtime;
  // Room made up front for this many nodes running actions at once, and actions on each.
  static constexpr size_t kKeptTargets = 128;
  static constexpr size_t kKeptActions = 4;
  ActionManager();
  struct Entry {
    Node* target;                  // retained
    std::vector<Action*> actions;  // retained; null once removed during a pass
    bool dead = false;
  };
  Entry* find(const Node* target) const;
  void removeAt(Entry* e, size_t i);
  void compact();
  void unlock();

  std::vector<Entry*> entries;
  std::unordered_map<const Node*, Entry*> byTarget;
  std::vector<Action*> graveyard;  // released after the pass
  // Kept for their storage, so actions that come and go cost no heap here once they have grown:
  // entries of nodes whose actions are over, the map's nodes, compact()'s list of them.
  std::vector<Entry*> spareEntries;
  std::vector<std::unordered_map<const Node*, Entry*>::node_type> spareSlots;
  std::vector<Entry*> gone;
  int locked = 0;
  bool dirty = false;
};

}  // namespace engine
