#pragma once
// The root of a tree the stage runs. Its content size is the visible size; it ignores its anchor.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  // Autoreleased.
  static Scene* create();
  // The same, flagged as holding a physics world (nothing simulates it).
  static Scene* createWithPhysics();
  bool init() override;
  bool isPhysicsWorld() const { return physicsWorld; }

 protected:
  bool physicsWorld = false;
};

}  // namespace engine
