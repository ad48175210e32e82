#pragma once
// One obstacle row of the Hover game: two girders reaching in from the screen's sides with an
// opening between them, and a rocking pendulum hammer hanging from each girder's inner end.
// The row sits at x = 0 of its parent; its own y is the girders' centre line.
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

class HoverHammer : public engine::Node {
 public:
  // A row with an opening gap wide whose left edge is at gapX. Autoreleased; null only when the
  // node cannot be set up.
  static HoverHammer* create(float gap, float gapX);

  // Base initialization, then the parts from the gap values set beforehand.
  bool init() override;
  void initData();

  // True when a 15 x 15 square centred on p (in the parent's space) touches a girder, a rod or
  // a head. Touching edges count.
  bool collideWithPos(const engine::Vec2& p);

  virtual float getM_gap() const { return m_gap; }
  virtual void setM_gap(float v) { m_gap = v; }
  virtual float getM_gapX() const { return m_gapX; }
  virtual void setM_gapX(float v) { m_gapX = v; }
  virtual bool getHasPassed() const { return hasPassed; }
  virtual void setHasPassed(bool v) { hasPassed = v; }
  virtual engine::Sprite* getLeftLongBody() const { return leftLongBody; }
  virtual void setLeftLongBody(engine::Sprite* s) { leftLongBody = s; }
  virtual engine::Sprite* getLeftHammer() const { return leftHammer; }
  virtual void setLeftHammer(engine::Sprite* s) { leftHammer = s; }
  virtual engine::Sprite* getRightLongBody() const { return rightLongBody; }
  virtual void setRightLongBody(engine::Sprite* s) { rightLongBody = s; }
  virtual engine::Sprite* getRightHammer() const { return rightHammer; }
  virtual void setRightHammer(engine::Sprite* s) { rightHammer = s; }
  virtual engine::Sprite* getLeftHammerHead() const { return leftHammerHead; }
  virtual void setLeftHammerHead(engine::Sprite* s) { leftHammerHead = s; }
  virtual engine::Sprite* getRightHammerHead() const { return rightHammerHead; }
  virtual void setRightHammerHead(engine::Sprite* s) { rightHammerHead = s; }
  // No listener is registered for these; a row never takes a touch.
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // Girder thickness, the rods' swing either side of straight down, one sway's time.
  static constexpr float kThickness = 20;
  static constexpr float kSwing = 30;
  static constexpr float kSwayTime = 1.3f;
  static constexpr float kProbe = 15;

 private:
  float m_gap = 0;
  float m_gapX = 0;
  bool hasPassed = false;
  // Not owning: the row holds the girders and rods, the rods hold the heads.
  engine::Sprite* leftLongBody = nullptr;
  engine::Sprite* leftHammer = nullptr;
  engine::Sprite* rightLongBody = nullptr;
  engine::Sprite* rightHammer = nullptr;
  engine::Sprite* leftHammerHead = nullptr;
  engine::Sprite* rightHammerHead = nullptr;
};
