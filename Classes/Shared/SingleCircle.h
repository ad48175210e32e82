#pragma once
// A thin white ring drawn as many short radial strokes (one every 0.005 rad).
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class DrawNode;
class Touch;
}  // namespace engine

class SingleCircle : public engine::Node {
 public:
  // A ring of outer radius radius and inner radius radius - 1. Autoreleased, or null. The name
  // is not used.
  static SingleCircle* create(const std::string& name, float radius);
  bool init(const std::string& name, float radius);
  // Node init and initData: a ring of radii 100 and 99.5, opacity cascading, update scheduled.
  bool init() override;
  void initData();

  virtual float getMyRadius() const { return myRadius; }
  virtual void setMyRadius(float r) { myRadius = r; }
  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }
  void update(float dt) override { (void)dt; }

  engine::DrawNode* getDrawNode() const { return drawNode; }
  // Strokes from inner to outer radius, relative to the node; returns how many were drawn.
  static int drawRing(engine::DrawNode* node, float inner, float outer);

 protected:
  engine::DrawNode* drawNode = nullptr;  // a child
  float myRadius = 0;
};
