#pragma once
// A falling dot of the Prism game: an edible white dot (type 0), a bar to hold (type 1) or a
// danger dot (type 2). The node's position is the dot's centre; a bar's upper end lies 9 above
// it and the bar hangs down from there by its height. Colour cascades to the body and tail.
#include <string>

#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

class EnemyDot : public engine::Node {
 public:
  enum Type { kEdible = 0, kBar = 1, kDanger = 2 };

  // A dot of the type with its body and tail; length is a bar's height (kept by every type).
  static EnemyDot* createEnemy(int type, float length);
  // A bare dot: node initialisation only, no body or tail.
  static EnemyDot* create(const std::string& name);
  bool init() override;
  bool init(const std::string& name);
  void initData();

  virtual int getType() const { return type; }
  virtual void setType(int t) { type = t; }
  // A Sprite for dots, a NineSlice for bars.
  virtual engine::Node* getMyBody() const { return myBody; }
  virtual void setMyBody(engine::Node* body) { myBody = body; }
  virtual engine::Sprite* getTail() const { return tail; }
  virtual void setTail(engine::Sprite* s) { tail = s; }
  virtual float getMHeight() const { return mHeight; }
  // The number only; the play step resizes a bar's body itself.
  virtual void setMHeight(float h) { mHeight = h; }
  virtual bool getHasShownDotBoom() const { return hasShownDotBoom; }
  virtual void setHasShownDotBoom(bool v) { hasShownDotBoom = v; }
  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }

  void update(float dt) override { (void)dt; }

  static constexpr float kBarTop = 9;  // a bar's upper end above the node's position

 protected:
  int type = kEdible;
  engine::Node* myBody = nullptr;
  engine::Sprite* tail = nullptr;
  float mHeight = 0;
  bool hasShownDotBoom = false;
  engine::Size visible;
};
