#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

void releaseWeakState(WeakState* state) {
  if (--state->weakCount == 0 && !state->alive) delete state;
}

Ref::~Ref() {
  if (weak) {
    weak->alive = false;
    if (weak->weakCount == 0) delete weak;
  }
}

void Ref::release() {
  assert(refs > 0);
  if (--refs == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

WeakState* Ref::weakState() {
  if (!weak) weak = new WeakState();
  return weak;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  // Releasing can autorelease more objects; keep going until empty.
  while (!objects.empty()) {
    std::vector<Ref*> batch;
    batch.swap(objects);
    for (Ref* r : batch) r->release();
  }
}

bool AutoreleasePool::contains(const Ref* obj) const {
  return std::find(objects.begin(), objects.end(), obj) != objects.end();
}

}  // namespace engine
