/*
 * Builds an all-at-once listener and autoreleases it before handing it out.
 */
#include "engine/event/MultiTouchListener.h"

namespace engine {

MultiTouchListener* MultiTouchListener::create() {
  auto* l = new MultiTouchListener();
  l->autorelease();
  return l;
}

}  // namespace engine
