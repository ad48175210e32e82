#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Service.h"
namespace engine {

void releaseWeakState(WeakState* state) {
  if (--state->weakCount == 0 && !state->alive) delete state;
}

Ref::~Ref() {
  if (weak_) {
    weak_->alive = false;
    if (weak_->weakCount == 0) delete weak_;
  }
}

void Ref::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

WeakState* Ref::weakState() {
  if (!weak_) weak_ = new WeakState();
  return weak_;
}

AutoreleasePool& AutoreleasePool::instance() {
  return Service<AutoreleasePool>::get("AutoreleasePool");
}

void AutoreleasePool::drain() {
  // Releasing can autorelease more objects; keep going until empty.
  // The two lists trade storage, so a frame's pool costs no heap once it has grown.
  while (!objects.empty()) {
    std::vector<Ref*> batch;
    batch.swap(spare);
    batch.swap(objects);
    for (Ref* r : batch) r->release();
    batch.clear();
    if (batch.capacity() > spare.capacity()) batch.swap(spare);
  }
}

bool AutoreleasePool::contains(const Ref* obj) const {
  return std::find(objects.begin(), objects.end(), obj) != objects.end();
}

}  // namespace engine
