/*
 * update() ignores the progress and calls the function if there is one; played backwards, it still
 * makes the same call.
 */
#include "engine/action/Call.h"

namespace engine {

Call* Call::create(std::function<void()> fn) {
  auto* a = new Call();
  a->fn = std::move(fn);
  a->autorelease();
  return a;
}

void Call::update(float t) {
  (void)t;
  if (fn) fn();
}

Call* Call::clone() const { return create(fn); }
Call* Call::reverse() const { return create(fn); }

}  // namespace engine
