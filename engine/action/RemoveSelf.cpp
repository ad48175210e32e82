/*
 * Takes the target out of its parent in one step; the reverse is another removal, as the action
 * keeps no parent to return to.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
  auto* a = new RemoveSelf();
  a->autorelease();
  return a;
}

void RemoveSelf::update(float t) {
  (void)t;
  if (target) target->removeFromParent(true);
}

RemoveSelf* RemoveSelf::clone() const { return create(); }
RemoveSelf* RemoveSelf::reverse() const { return create(); }

}  // namespace engine
