#pragma once
// The Hoops player's dot: a picture plus the state of its motion (orbiting a circle or flying
// free) that the scene reads and writes. The scene moves it; each frame the dot only turns to
// face the way it has moved since the previous frame.
#include <string>

#include "engine/base/Math.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

class HDot : public engine::Node {
 public:
  // The dot named name showing the picture file; autoreleased, null only if construction fails.
  static HDot* create(const std::string& name, const std::string& picture);

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  virtual engine::Vec2 getLastPos() const { return lastPos; }
  virtual void setLastPos(const engine::Vec2& p) { lastPos = p; }
  virtual std::string getMyName() const { return myName; }
  virtual void setMyName(const std::string& n) { myName = n; }
  virtual engine::Vec2 getRoateCenter() const { return roateCenter; }
  virtual void setRoateCenter(const engine::Vec2& p) { roateCenter = p; }
  virtual float getRoateAngleSpeed() const { return roateAngleSpeed; }
  virtual void setRoateAngleSpeed(float s) { roateAngleSpeed = s; }
  virtual bool getIsRotating() const { return isRotating; }
  virtual void setIsRotating(bool r) { isRotating = r; }
  virtual engine::Vec2 getNonRotateSpeed() const { return nonRotateSpeed; }
  virtual void setNonRotateSpeed(const engine::Vec2& v) { nonRotateSpeed = v; }
  virtual engine::Node* getRoateCircle() const { return roateCircle; }
  virtual void setRoateCircle(engine::Node* c) { roateCircle = c; }
  virtual engine::Node* getLastRoateCircle() const { return lastRoateCircle; }
  virtual void setLastRoateCircle(engine::Node* c) { lastRoateCircle = c; }
  virtual bool getNotEffectBySystemPositioning() const { return notEffectBySystemPositioning; }
  virtual void setNotEffectBySystemPositioning(bool v) { notEffectBySystemPositioning = v; }
  virtual engine::Sprite* getDotEntity() const { return dotEntity; }
  virtual void setDotEntity(engine::Sprite* s) { dotEntity = s; }

  // No listener is registered for these.
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);

 private:
  engine::Vec2 lastPos;
  std::string myName;
  engine::Vec2 roateCenter;
  float roateAngleSpeed = 0;
  bool isRotating = false;
  engine::Vec2 nonRotateSpeed;
  // Not owned: the circle lives in its chunk.
  engine::Node* roateCircle = nullptr;
  engine::Node* lastRoateCircle = nullptr;
  bool notEffectBySystemPositioning = false;
  engine::Sprite* dotEntity = nullptr;
};
