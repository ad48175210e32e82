#pragma once
// A node that takes touches one by one while it is on the stage: on entering it puts a
// listener on the dispatcher at scene-graph priority, swallowing the touches it claims, and on
// leaving it takes the listener off. Subclasses answer the phases.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;
class TouchListener;

class TouchNode : public Node {
 public:
  TouchNode();
  ~TouchNode() override;
  void onEnter() override;
  void onExit() override;

 protected:
  // True claims the touch; only a claimed touch gets the other phases.
  virtual bool touchBegan(Touch* t) = 0;
  virtual void touchMoved(Touch* t) { (void)t; }
  virtual void touchEnded(Touch* t) { (void)t; }
  virtual void touchCancelled(Touch* t) { (void)t; }

  // Whether this node and all its ancestors are visible: a hidden control claims nothing.
  bool isVisibleInTree() const;

 private:
  RefPtr<TouchListener> listener;
};

}  // namespace engine
