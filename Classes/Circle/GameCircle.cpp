/*
 * Turns a ring, tests points against it and switches its look. onEnter stores the colours of the
 * children and the ring, and activateCircle and inverseCircle restore from that store, so the node
 * must have entered the stage before either look is undone. The activated flag links the two:
 * leaving the gray look picks white or the ring's own colour by it.
 */
#include "Circle/GameCircle.h"

#include <cmath>

#include "Shared/GameArt.h"
#include "Shared/QMHelper.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"

using namespace engine;

constexpr GameArt art("circle");

GameCircle* GameCircle::create() { return makeCircleKind<GameCircle>(); }

GameCircle* GameCircle::create(const std::string& unused) {
  return makeCircleKindWithText<GameCircle>(unused);
}

bool GameCircle::init() { return Node::init(); }

bool GameCircle::initWithText(const std::string&) {
  if (!Node::init()) return false;
  // The qualified call runs the base's empty initData, so a kind made with text keeps speed 60 and
  // radius 73.
  GameCircle::initData();
  return true;
}

void GameCircle::onEnter() {
  Node::onEnter();
  // Cleared first because a node may enter the stage more than once.
  childColors.clear();
  for (Node* child : getChildren()) childColors.push_back(child->getColor());
  if (Node* ring = getRing()) {
    ringColor = ring->getColor();
    ELOG("circle", "r=%d,g=%d,b=%d", ringColor.r, ringColor.g, ringColor.b);
  }
  setCascadeOpacity(true);
}

void GameCircle::onExit() { Node::onExit(); }

int GameCircle::getFinalSpeed(float bonus) const {
  float s = rotatingSpeed;
  float f;
  if (s < 0) {
    f = s - bonus;
    // Speed 20 with bonus 10 gives 30, raised to 60; speed -80 with bonus 15 gives -95.
    if (f > -kMinSpeed) f = -kMinSpeed;
  } else {
    f = s + bonus;
    if (f < kMinSpeed) f = kMinSpeed;
  }
  return static_cast<int>(f);
}

void GameCircle::doRotate(float dt, float bonus) {
  const float s = rotatingSpeed;
  setRotation(getRotation() + (s < 0 ? s - bonus : s + bonus) * dt);
}

void GameCircle::turnWhole(float dt, float bonus) {
  setRotation(getRotation() + static_cast<float>(getFinalSpeed(bonus)) * dt);
}

int GameCircle::checkCollisionType(const Vec2& p) {
  return p.distance(getPosition()) <= radius ? kLand : kNoContact;
}

int GameCircle::discContact(const Vec2& worldPoint, int code) {
  if (!isVisible()) return kNoContact;
  // getPosition is in the parent's space, so the point must be brought there before measuring.
  Vec2 local = getParent() ? getParent()->convertToNodeSpace(worldPoint) : worldPoint;
  return local.distance(getPosition()) < radius * getScale() ? code : kNoContact;
}

void GameCircle::activateCircle(bool on) {
  activated = on;
  Node* ring = getRing();
  if (!on) {
    // A gray ring is in the inverse look and keeps it.
    if (ring && ring->getColor() != Color3B::GRAY) ring->setColor(ringColor);
    Audio::instance().playEffect("dot_shot.mp3");
    return;
  }
  if (!ring) {
    ELOG_WARN("circle", "circle has no ring (tag %d); nothing lights up", kRingTag);
    return;
  }
  if (ring->getColor() != Color3B::GRAY) ring->setColor(Color3B::WHITE);
  const Size size = ring->getContentSize();
  const Vec2 middle(size.width / 2, size.height / 2);

  Node* halo = art.sceneFile("h_halo.ccbi");
  halo->setPosition(middle);
  ring->addChild(halo, -1);
  halo->runAction(Sequence::create({Delay::create(0.5f), RemoveSelf::create()}));

  Audio::instance().playEffect("hit_hoops.mp3", false, 1, 0, 1);

  Sprite* white = art.sprite("hoops_white_hoops.png");
  // Radius 73 shows the picture at full size; radius 55 scales it to about 0.75.
  white->setScale(radius / 73.0f);
  white->setPosition(middle);
  ring->addChild(white, -1);
  white->runAction(Sequence::create({Delay::create(0.1f), FadeOut::create(0.15f)}));
}

void GameCircle::inverseCircle(bool on) {
  const bool android = Device::platform() == Platform::Android;
  const std::vector<Node*> children = getChildren();
  if (on) {
    for (Node* child : children) {
      if (auto* sprite = dynamic_cast<Sprite*>(child)) QMHelper::graySprite(sprite);
      child->setColor(Color3B::GRAY);
    }
    if (android) pause();
    return;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    if (auto* sprite = dynamic_cast<Sprite*>(children[i])) sprite->setProgram(nullptr);
    // Colours are matched by child index; a child beyond the stored list keeps gray here.
    if (i < childColors.size()) children[i]->setColor(childColors[i]);
  }
  if (Node* ring = getRing()) ring->setColor(activated ? Color3B::WHITE : ringColor);
  if (android) resume();
}
