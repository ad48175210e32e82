/*
 * Makes its target invisible in one step, ignoring the progress value; reversing it gives a new
 * Show, not another Hide.
 */
#include "engine/action/Hide.h"

#include "engine/action/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
  auto* a = new Hide();
  a->autorelease();
  return a;
}

void Hide::update(float t) {
  (void)t;
  if (target) target->setVisible(false);
}

Hide* Hide::clone() const { return create(); }
InstantAction* Hide::reverse() const { return Show::create(); }

}  // namespace engine
