#pragma once
// The timelines of one read scene file, kept as the root's user object. Tracks run as actions
// on their own nodes, so they stop and pause with those nodes; the chaining to the next
// timeline runs as an action on the root.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/BlockPool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/Timeline.h"

namespace engine {

class TimelineEndAction;
class TrackAction;

// Its memory and its lists' come from the block pool: a file instanced again and again costs
// no heap once the first instances have gone.
class AnimationManager : public Ref {
 public:
  ENGINE_POOLED_BLOCKS

  // Autoreleased. nodes[i] is the node with the file's i-th id. The timelines are shared with
  // every other instance of their file and never changed.
  static AnimationManager* create(Node* root,
                                  std::shared_ptr<const std::vector<Timeline>> timelines,
                                  const PooledVector<Node*>& nodes);
  ~AnimationManager() override;

  // Starts a timeline, replacing the one running. False (logged) when there is none of that name.
  bool runTimeline(const std::string& name);
  // Makes the actions a start of the timeline runs (at the current speed) without starting it,
  // so that its first start takes no memory. False (logged) when there is none of that name.
  bool prepareTimeline(const std::string& name);
  // The timeline last started (by a call, a chain or play on load); "" before any.
  const std::string& getRunningTimelineName() const;
  // Seconds at speed 1; -1 for an unknown name.
  float getTimelineDuration(const std::string& name) const;
  bool hasTimeline(const std::string& name) const { return find(name) != nullptr; }
  std::vector<std::string> getTimelineNames() const;
  // Playback speed (above 0), taken up by the next start of a timeline, chains included.
  void setSpeed(float s);
  float getSpeed() const { return speed; }
  // Stops every track and the chain; nodes keep their current values.
  void stopAll();

  // Replaces the file's value of a property, which timelines that leave it alone go back to.
  void setBaseValue(int node, TrackProperty property, const TrackValue& value);

  Node* getRootNode() const { return root.get(); }
  // The tag of this manager's actions on its nodes.
  int getActionTag() const { return actionTag; }

  // Sets one animated property of a node.
  static void applyValue(Node* node, TrackProperty property, const TrackValue& value);
  // Reads it back (texture: "" as nodes do not keep their file).
  static TrackValue readValue(Node* node, TrackProperty property);

 private:
  friend class TimelineEndAction;
  AnimationManager() = default;
  const Timeline* find(const std::string& name) const;
  struct Played;
  // The actions of t's start at the current speed, made where missing.
  Played& actionsFor(const Timeline& t);
  // The node a track animates; null where it has left the tree.
  Node* trackNode(const Track& tr) const;
  void onTimelineEnd(const std::string& next);

  WeakRef<Node> root;
  std::shared_ptr<const std::vector<Timeline>> timelines;
  PooledVector<WeakRef<Node>> nodes;
  // The file's values of every property some timeline animates.
  struct Base {
    int node;
    TrackProperty property;
    TrackValue value;
  };
  PooledVector<Base> bases;
  const Timeline* running = nullptr;  // in timelines, which this manager keeps
  // The actions of each timeline's last start, by timeline, started again at its next start (a
  // looping timeline's every loop), so that starting costs no heap once each has run. A start
  // stops all of this manager's actions first, so none of these is running then.
  struct Played {
    float seconds = -1;                        // what they were made for
    PooledVector<RefPtr<TrackAction>> tracks;  // by track; null where none was made
    RefPtr<TimelineEndAction> end;
  };
  PooledVector<Played> played;
  float speed = 1;
  int actionTag = 0;
};

}  // namespace engine
