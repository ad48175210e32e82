#pragma once
// A turning ring of the Circle game. It turns at its own speed (plus the level bonus), answers
// whether a point touches it and with what effect, lights up while the dot rides it and can
// take a gray look for the inverse phase. The kinds CircleType1..13 fix speed, radius and
// contact; the chunk scene files create them by class name.
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

class GameCircle : public engine::Node {
 public:
  // Contact codes of checkCollisionType.
  static constexpr int kNoContact = 0;
  static constexpr int kLand = 1;
  static constexpr int kKill = 2;
  static constexpr int kAbsorb = 3;
  // Tags the kinds' scene nodes carry.
  static constexpr int kRingTag = 99;
  static constexpr int kPartTag = 55;
  static constexpr int kShooterTag = 15;
  // Below this the speed never falls, in either direction.
  static constexpr float kMinSpeed = 60;

  static GameCircle* create();
  // Node init only; the text is not used.
  static GameCircle* create(const std::string& unused);

  virtual float getRotatingSpeed() const { return rotatingSpeed; }
  virtual void setRotatingSpeed(float s) { rotatingSpeed = s; }
  virtual float getRadius() const { return radius; }
  virtual void setRadius(float r) { radius = r; }
  // One frame of turning; the base adds speed and bonus with no floor.
  virtual void doRotate(float dt, float bonus);
  // p in world coordinates; the base compares the raw distance to the unscaled radius.
  virtual int checkCollisionType(const engine::Vec2& p);
  virtual bool onTouchBegan(engine::Touch*) { return false; }
  virtual void onTouchMoved(engine::Touch*) {}
  virtual void onTouchEnded(engine::Touch*) {}

  // Speed pushed away from zero by the bonus, never under 60 either way, truncated.
  int getFinalSpeed(float bonus) const;
  void activateCircle(bool on);
  void inverseCircle(bool on);

  bool isActivated() const { return activated; }
  const engine::Color3B& getRingColor() const { return ringColor; }
  const std::vector<engine::Color3B>& getChildColors() const { return childColors; }
  engine::Node* getRing() const { return getChildByTag(kRingTag); }

  bool init() override;
  bool initWithText(const std::string& unused);
  virtual void initData() {}
  void onEnter() override;
  void onExit() override;
  void update(float dt) override { (void)dt; }

 protected:
  // The disc test shared by the kinds: code when the point lies strictly inside
  // radius x scale (in the parent's space) of a visible circle, else 0.
  int discContact(const engine::Vec2& worldPoint, int code);
  void turnWhole(float dt, float bonus);

  bool activated = false;
  float rotatingSpeed = 60;
  float radius = 73;
  std::vector<engine::Color3B> childColors;
  engine::Color3B ringColor = engine::Color3B(0, 0, 0);
};

// Makes the kind with a two-phase create (init then the kind's initData); null on failure.
template <class T>
T* makeCircleKind() {
  T* t = new T();
  if (t->init()) {
    t->initData();
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

template <class T>
T* makeCircleKindWithText(const std::string& text) {
  T* t = new T();
  if (t->initWithText(text)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}
