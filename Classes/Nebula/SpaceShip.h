#pragma once
// One ship of the Nebula game: a player's rocket or a UFO. It carries its picture, speeds, a
// turning direction, a shield and a trail of pieces lying on the play field that it lays out,
// frame by frame, along the path it has flown (newest position first).
#include <vector>

#include "engine/base/BlockPool.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

enum SpaceShipType : int { kRocketShip = 0, kUfoShip = 1 };

// 1 lowers the rotation (anticlockwise on screen), 2 raises it (clockwise).
enum TurningDirection : int { kStraight = 0, kTurnAnticlockwise = 1, kTurnClockwise = 2 };

class SpaceShip : public engine::Node {
 public:
  using Trail = std::vector<engine::RefPtr<engine::Node>>;

  // Autoreleased, or null when set-up fails.
  static SpaceShip* create(SpaceShipType type);
  // A ufo as play makes one, flying straight on without drawing from the random sequence: made
  // before play and let go, so that the memory of play's ufos is there for them.
  static SpaceShip* createSpare();
  bool init(SpaceShipType type);
  bool init() override;
  void initData();

  virtual float getBasicSpeed() const { return basicSpeed; }
  virtual void setBasicSpeed(float v) { basicSpeed = v; }
  virtual engine::Vec2 getSpeed() const { return speed; }
  virtual void setSpeed(const engine::Vec2& v) { speed = v; }
  virtual SpaceShipType getType() const { return type; }
  virtual void setType(SpaceShipType t) { type = t; }
  virtual engine::Sprite* getMySprite() const { return mySprite; }
  virtual void setMySprite(engine::Sprite* s) { mySprite = s; }
  // The list itself: copy it to keep it across a change of the trail.
  virtual const Trail& getTrails() const { return trails; }
  virtual void setTrails(const Trail& t) { trails = t; }
  // A piece put at the trail's head (nearest the ship), in the list's own storage.
  void addTrailPiece(engine::Node* piece) { trails.insert(trails.begin(), piece); }
  virtual bool getIsOpeningShield() const { return isOpeningShield; }
  virtual void setIsOpeningShield(bool v) { isOpeningShield = v; }
  virtual TurningDirection getDirection() const { return direction; }
  virtual void setDirection(TurningDirection d) { direction = d; }

  // No touch listener is registered for these.
  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }

  // Lays the trail out along the position history.
  void update(float dt) override;
  void onEnter() override { Node::onEnter(); }
  void onExit() override { Node::onExit(); }

  // Opens the shield (one picture however often) and plays "shell.mp3" every time.
  void openShield();
  void closeShield();
  // Takes every piece off the field and empties the list; the history stays.
  void cleanTails();
  // The second player's look.
  void changeToAnotherShip();

  float getTrailSpacing() const { return trailSpacing; }
  // Oldest first: the newest position is the last.
  const engine::PooledVector<engine::Vec2>& getPositionHistory() const { return positionHistory; }
  engine::Sprite* getShieldSprite() const { return shieldSprite; }

 protected:
  float basicSpeed = 100;
  engine::Vec2 speed{0, 0};
  SpaceShipType type = kRocketShip;
  engine::Sprite* mySprite = nullptr;
  Trail trails;
  bool isOpeningShield = false;
  TurningDirection direction = kStraight;
  bool spare = false;
  engine::Sprite* shieldSprite = nullptr;
  float trailSpacing = 0;
  // A vector keeps its storage, a deque does not; from the pool, as ships come and go in play.
  engine::PooledVector<engine::Vec2> positionHistory;
};
