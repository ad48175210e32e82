#pragma once
// Memory for small objects that play makes and drops all the time (actions): a block freed is
// kept by its size and handed out again, so steady play takes nothing new from the heap.
// Sanitized builds go straight to the heap, so a use after free is still caught there.
#include <cstddef>
#include <initializer_list>
#include <new>
#include <vector>

namespace engine {

class BlockPool {
 public:
  // Blocks up to this size are kept; larger ones come from the heap and go back to it.
  static constexpr size_t kLargestKept = 1024;
  // Blocks kept of one size at most; more go back to the heap.
  static constexpr size_t kMostKept = 4096;

  static void* take(size_t bytes);
  static void giveBack(void* block, size_t bytes) noexcept;
  // Only for a nothrow new whose constructor threw: such a block goes back to the heap.
  static void giveBackUnsized(void* block) noexcept;
  // Blocks of this size waiting to be handed out (tests).
  static size_t kept(size_t bytes);
  // Takes from the heap now what a burst of objects made later will need: count blocks for each
  // of the sizes (sizes that share a block size add up), less those already kept, at most
  // kMostKept a size.
  static void reserve(std::initializer_list<size_t> sizes, size_t count);
};

// Gives a class (and those derived from it) its blocks from the pool; the other forms of new
// stay usable.
#define ENGINE_POOLED_BLOCKS                                                           \
  static void* operator new(size_t bytes) { return ::engine::BlockPool::take(bytes); } \
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {            \
    try {                                                                              \
      return ::engine::BlockPool::take(bytes);                                         \
    } catch (...) {                                                                    \
      return nullptr;                                                                  \
    }                                                                                  \
  }                                                                                    \
  static void* operator new(size_t, void* where) noexcept { return where; }            \
  static void operator delete(void* block, size_t bytes) noexcept {                    \
    ::engine::BlockPool::giveBack(block, bytes);                                       \
  }                                                                                    \
  static void operator delete(void* block, const std::nothrow_t&) noexcept {           \
    ::engine::BlockPool::giveBackUnsized(block);                                       \
  }                                                                                    \
  static void operator delete(void*, void*) noexcept {}

// A standard allocator over the pool: the storage of small lists that are made and dropped with
// their owners (a scene file's instance) comes back for the next owner.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= 16, "the pool's blocks are 16-byte aligned");
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(BlockPool::take(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { BlockPool::giveBack(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PoolAllocator<U>&) const noexcept {
    return false;
  }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
