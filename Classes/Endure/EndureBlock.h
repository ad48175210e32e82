#pragma once
// One half of a stone column: a ceiling block (its position is the column's bottom edge, its
// stones stacked upward) or a floor block (its position is the column's top edge, stones stacked
// downward). Keeps its rest position for the level and where the current crush moves it.
#include "engine/base/Math.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

class EndureBlock : public engine::Node {
 public:
  // Null when initialization fails.
  static EndureBlock* create();
  bool init() override;

  virtual engine::Vec2 getOriginalPos() const { return originalPos; }
  virtual void setOriginalPos(const engine::Vec2& p) { originalPos = p; }
  virtual engine::Vec2 getTargetPos() const { return targetPos; }
  virtual void setTargetPos(const engine::Vec2& p) { targetPos = p; }

  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

 protected:
  engine::Vec2 originalPos;
  engine::Vec2 targetPos;
};
