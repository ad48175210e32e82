#include "Circle/CircleType4.h"

#include "engine/base/Log.h"

using namespace engine;

Sprite* CircleType4::findOutter() {
  if (!outter) {
    outter = dynamic_cast<Sprite*>(getChildByTag(kPartTag));
    if (!outter && !warned) {
      warned = true;
      ELOG_ERROR("circle", "CircleType4 has no outer ring sprite (tag %d); nothing touches it",
                 kPartTag);
    }
  }
  return outter;
}

void CircleType4::doRotate(float dt, float bonus) {
  const float f = static_cast<float>(getFinalSpeed(bonus));
  setRotation(getRotation() + f * dt);
  if (Sprite* ring = findOutter()) {
    ring->setRotation(static_cast<float>(ring->getRotation() - static_cast<double>(f) * dt * 0.7));
  }
}

int CircleType4::checkCollisionType(const Vec2& p) {
  if (!isVisible()) return kNoContact;
  // Looked up here too, so a test before the first turn still sees the ring. Without it the
  // kind is broken: its disc alone would be a safe landing inside a deadly ring.
  Sprite* ring = findOutter();
  if (!ring) return kNoContact;
  const Vec2 r = ring->convertToNodeSpace(p);
  const float half = kRingBox / 2;
  const bool inBox = r.x >= 0 && r.x <= kRingBox && r.y >= 0 && r.y <= kRingBox;
  if (inBox && !(r.x > half && r.y > half)) return kKill;
  return discContact(p, kLand);
}
