#pragma once
// Intrusive reference counting, the autorelease pool and weak references.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/BlockPool.h"

namespace engine {

// Shared between an object and its weak references; outlives the object. From the pool: every
// node that a delayed call or a timeline points to makes one.
struct WeakState {
  ENGINE_POOLED_BLOCKS
  int weakCount = 0;
  bool alive = true;
};
// Drops one weak reference; frees the state once the object and every weak reference are gone.
void releaseWeakState(WeakState* state);

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refs_; }
  // Drops one reference; deletes the object when none is left.
  void release();
  // Hands one reference to the current pool, released when it drains.
  Ref* autorelease();
  int getReferenceCount() const { return refs_; }

  WeakState* weakState();

 private:
  // Underscored: a subclass's local of the same name would shadow them.
  int refs_ = 1;
  WeakState* weak_ = nullptr;
};

// Objects whose release is deferred to the end of the frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  // Room for a busy frame's objects from the start, so that a new high rarely grows the lists.
  AutoreleasePool() {
    objects.reserve(1024);
    spare.reserve(1024);
  }
  void add(Ref* obj) { objects.push_back(obj); }
  // Releases every object added so far (objects added while draining too).
  void drain();
  bool contains(const Ref* obj) const;
  size_t size() const { return objects.size(); }

 private:
  std::vector<Ref*> objects;
  std::vector<Ref*> spare;  // storage handed back to objects at the next drain
};

// Strong pointer: retains what it holds.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : ptr(p) {
    if (ptr) ptr->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.ptr) {}
  RefPtr(RefPtr&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }
  RefPtr& operator=(const RefPtr& o) {
    RefPtr tmp(o);
    std::swap(ptr, tmp.ptr);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    std::swap(ptr, o.ptr);
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr tmp(p);
    std::swap(ptr, tmp.ptr);
    return *this;
  }
  void reset() {
    if (ptr) {
      T* p = ptr;
      ptr = nullptr;
      p->release();
    }
  }
  T* get() const { return ptr; }
  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }
  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const T* p) const { return ptr == p; }
  bool operator!=(const T* p) const { return ptr != p; }

 private:
  T* ptr = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  RefPtr<T> r(new T(std::forward<Args>(args)...));
  r.get()->release();  // RefPtr holds the only reference
  return r;
}

// Weak pointer: empty once the object is destroyed. Does not retain.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* p) { assign(p); }
  WeakRef(const WeakRef& o) { copyFrom(o); }
  WeakRef& operator=(const WeakRef& o) {
    if (this != &o) {
      drop();
      copyFrom(o);
    }
    return *this;
  }
  WeakRef& operator=(T* p) {
    drop();
    assign(p);
    return *this;
  }
  ~WeakRef() { drop(); }
  // The object, or null once it is gone.
  T* get() const { return (state && state->alive) ? ptr : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return get() == nullptr; }

 private:
  void assign(T* p) {
    ptr = p;
    if (p) {
      state = static_cast<Ref*>(p)->weakState();
      ++state->weakCount;
    }
  }
  void copyFrom(const WeakRef& o) {
    ptr = o.ptr;
    state = o.state;
    if (state) ++state->weakCount;
  }
  void drop() {
    if (state) releaseWeakState(state);
    state = nullptr;
    ptr = nullptr;
  }
  T* ptr = nullptr;
  WeakState* state = nullptr;
};

}  // namespace engine
