/*
 * Makes its target visible in one step, ignoring the progress value; reversing it gives a new
 * Hide, not another Show.
 */
#include "engine/action/Show.h"

#include "engine/action/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
  auto* a = new Show();
  a->autorelease();
  return a;
}

void Show::update(float t) {
  (void)t;
  if (target) target->setVisible(true);
}

Show* Show::clone() const { return create(); }
InstantAction* Show::reverse() const { return Hide::create(); }

}  // namespace engine
