/*
 * Keeps freed small blocks on 64 free lists, one for each 16-byte step up to 1024 bytes, and
 * serves later requests from them. take pops a block or allocates one of the full rounded size,
 * giveBack pushes it, and reserve fills the lists ahead. One mutex guards all the lists. The size
 * given to giveBack must round to the same step as the one given to take, or the block lands on
 * the wrong list.
 */
#include "engine/base/BlockPool.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_OFF 1
#endif
#endif

namespace engine {

namespace {
constexpr size_t kGrain = 16;
constexpr size_t kSizes = BlockPool::kLargestKept / kGrain;

// A kept block holds the link to the next one of its size, so keeping one takes no memory.
struct Link {
  Link* next;
};
static_assert(kGrain >= sizeof(Link), "a block holds its link");

struct Shelf {
  Link* top = nullptr;
  size_t count = 0;
};

struct Shelves {
  std::mutex lock;
  Shelf free[kSizes];  // by (size - 1) / grain
};

Shelves& shelves() {
  static auto* s = new Shelves();  // never destroyed: objects may go at exit
  return *s;
}

// Sizes 1 to 16 map to 0, 17 to 32 to 1, and 1024 to 63; zero shares the first shelf.
size_t shelfOf(size_t bytes) { return (bytes ? bytes - 1 : 0) / kGrain; }
}  // namespace

void* BlockPool::take(size_t bytes) {
#ifndef ENGINE_POOL_OFF
  if (bytes <= kLargestKept) {
    const size_t i = shelfOf(bytes);
    Shelves& s = shelves();
    {
      std::lock_guard<std::mutex> g(s.lock);
      Shelf& shelf = s.free[i];
      if (Link* block = shelf.top) {
        shelf.top = block->next;
        --shelf.count;
        return block;
      }
    }
    // Allocates the rounded size, outside the lock: 20 bytes get a block of 32, which can later
    // serve any size from 17 to 32.
    return ::operator new((i + 1) * kGrain);
  }
#endif
  return ::operator new(bytes);
}

void BlockPool::giveBack(void* block, size_t bytes) noexcept {
  (void)bytes;  // sanitized builds do not keep blocks
  if (!block) return;
#ifndef ENGINE_POOL_OFF
  if (bytes <= kLargestKept) {
    const size_t i = shelfOf(bytes);
    Shelves& s = shelves();
    std::lock_guard<std::mutex> g(s.lock);
    Shelf& shelf = s.free[i];
    if (shelf.count < kMostKept) {
      // The link overwrites the start of the block, so its old contents are gone from here on.
      shelf.top = new (block) Link{shelf.top};
      ++shelf.count;
      return;
    }
  }
#endif
  ::operator delete(block);
}

void BlockPool::reserve(std::initializer_list<size_t> sizes, size_t count) {
#ifndef ENGINE_POOL_OFF
  size_t wanted[kSizes] = {};
  for (size_t bytes : sizes)
    if (bytes <= kLargestKept) wanted[shelfOf(bytes)] += count;
  Shelves& s = shelves();
  std::lock_guard<std::mutex> g(s.lock);
  for (size_t i = 0; i < kSizes; ++i) {
    // Sizes on one shelf add up before the cap: 20 and 30 with count 100 ask for 200 blocks of 32
    // bytes.
    const size_t want = wanted[i] < kMostKept ? wanted[i] : kMostKept;
    Shelf& shelf = s.free[i];
    while (shelf.count < want) {
      shelf.top = new (::operator new((i + 1) * kGrain)) Link{shelf.top};
      ++shelf.count;
    }
  }
#else
  (void)sizes;
  (void)count;
#endif
}

// Without a size the shelf is unknown; plain delete fits because take gets its blocks from
// operator new.
void BlockPool::giveBackUnsized(void* block) noexcept { ::operator delete(block); }

size_t BlockPool::kept(size_t bytes) {
  if (bytes > kLargestKept) return 0;
  Shelves& s = shelves();
  std::lock_guard<std::mutex> g(s.lock);
  return s.free[shelfOf(bytes)].count;
}

}  // namespace engine
