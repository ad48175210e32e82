#include "Shared/ShakeAction.h"

#include <cstdlib>

#include "engine/scene/Node.h"

namespace {

// The same generator as QMHelper::random, drawn in double so that r stays below 1.
float randomInRange(float min, float max) {
  double r = static_cast<double>(lrand48()) / 2147483648.0;
  return static_cast<float>(min + (max - min) * r);
}

}  // namespace

ShakeAction* ShakeAction::create(float duration, float strength) {
  return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
  auto* action = new ShakeAction();
  if (!action->initWithDuration(duration, strengthX, strengthY)) {
    action->release();
    return nullptr;
  }
  action->autorelease();
  return action;
}

bool ShakeAction::initWithDuration(float seconds, float sx, float sy) {
  if (!IntervalAction::initWithDuration(seconds)) return false;
  strengthX = sx;
  strengthY = sy;
  return true;
}

void ShakeAction::startWithTarget(engine::Node* node) {
  IntervalAction::startWithTarget(node);
  startPosition = node->getPosition();
}

void ShakeAction::update(float t) {
  if (!target) return;
  float dx = randomInRange(-strengthX, strengthX) * t;
  float dy = randomInRange(-strengthY, strengthY) * t;
  target->setPosition(startPosition + engine::Vec2(dx, dy));
}

void ShakeAction::stop() {
  if (target) target->setPosition(startPosition);
  IntervalAction::stop();
}

ShakeAction* ShakeAction::clone() const {
  return createWithStrength(duration, strengthX, strengthY);
}

ShakeAction* ShakeAction::reverse() const { return clone(); }
