#pragma once
// The Circle game's player: rides a circle or flies with a velocity, faces its way of travel,
// and flashes when it eats a pickup. The play scene reads and writes its state each frame.
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

class GameCircle;

class GameDot : public engine::Node {
 public:
  static GameDot* create();
  // Node init only (no halos, no per-frame step); the text is not used.
  static GameDot* create(const std::string& unused);

  virtual GameCircle* getOnCircle() const { return onCircle.get(); }
  virtual void setOnCircle(GameCircle* c);
  virtual engine::Vec2 getNonRotateSpeed() const { return flightVelocity; }
  virtual void setNonRotateSpeed(const engine::Vec2& v) { flightVelocity = v; }
  virtual engine::Vec2 getLastPos() const { return lastPos; }
  virtual void setLastPos(const engine::Vec2& p) { lastPos = p; }
  virtual GameCircle* getLastOnCircle() const { return lastOnCircle.get(); }
  virtual void setLastOnCircle(GameCircle* c);
  virtual engine::Vec2 getPosOnCircle() const { return posOnCircle; }
  virtual void setPosOnCircle(const engine::Vec2& p) { posOnCircle = p; }
  virtual bool getIgnorePositioning() const { return ignorePositioning; }
  virtual void setIgnorePositioning(bool on) { ignorePositioning = on; }
  virtual bool onTouchBegan(engine::Touch*) { return false; }
  virtual void onTouchMoved(engine::Touch*) {}
  virtual void onTouchEnded(engine::Touch*) {}

  bool init() override;
  bool initWithText(const std::string& unused);
  void initData();
  void update(float dt) override;
  // The eat flash: the timeline "hit_hoops" of the yellow halo.
  void playEatEffect();

  engine::Node* getSquareHalo() const { return squareHalo; }
  engine::Node* getYellowHalo() const { return yellowHalo; }

 private:
  // Weak, so a circle removed with its chunk never leaves the dot pointing at freed memory.
  engine::WeakRef<GameCircle> onCircle;
  engine::Vec2 flightVelocity;
  engine::Vec2 lastPos;
  engine::WeakRef<GameCircle> lastOnCircle;
  engine::Vec2 posOnCircle;
  bool ignorePositioning = false;
  engine::Node* squareHalo = nullptr;
  engine::Node* yellowHalo = nullptr;
};
