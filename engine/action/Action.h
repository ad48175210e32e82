#pragma once
// The base of every action: something that changes a node over frames.
//
// The action manager calls startWithTarget() when the action is run, then step(dt) once a frame
// until isDone(), then stop(). stop() also runs when the action is stopped early.
#include "engine/base/BlockPool.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kNoTag = -1;
  // Actions are made and dropped by the hundred in play: their memory is kept and reused.
  ENGINE_POOLED_BLOCKS

  virtual void startWithTarget(Node* target);
  // Clears the target; an action stopped from inside its own update stops changing it.
  virtual void stop();
  virtual void step(float dt) = 0;
  // t is the progress in [0, 1].
  virtual void update(float t) { (void)t; }
  virtual bool isDone() const = 0;
  // A fresh copy, not started. Autoreleased.
  virtual Action* clone() const = 0;
  // The action played backwards, where that means something (else a clone). Autoreleased.
  virtual Action* reverse() const = 0;

  Node* getTarget() const { return target; }
  // The node it was run on (kept after stop()).
  Node* getOriginalTarget() const { return originalTarget; }
  void setTag(int t) { tag = t; }
  int getTag() const { return tag; }

 protected:
  Node* target = nullptr;
  Node* originalTarget = nullptr;
  int tag = kNoTag;
};

}  // namespace engine
