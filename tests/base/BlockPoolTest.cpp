// The pool of small blocks: a block given back is handed out again for its size, never while
// it is in use.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/base/BlockPool.h"

using namespace engine;

namespace {
bool pooled() {
  // Sanitized builds hand every block to the heap.
  void* a = BlockPool::take(24);
  BlockPool::giveBack(a, 24);
  void* b = BlockPool::take(24);
  BlockPool::giveBack(b, 24);
  return a == b;
}
}  // namespace

TEST(BlockPool, BlocksGoBackByTheirSizeAndComeOutOnlyOnce) {
  struct Case {
    size_t bytes;
    bool kept;
  };
  const Case cases[] = {{1, true},
                        {16, true},
                        {17, true},
                        {200, true},
                        {BlockPool::kLargestKept, true},
                        {BlockPool::kLargestKept + 1, false}};
  const bool on = pooled();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Three live blocks of one size are three blocks, each wholly writable.
    std::vector<void*> live;
    for (int i = 0; i < 3; ++i) {
      live.push_back(BlockPool::take(c.bytes));
      std::memset(live.back(), 0xA5 + i, c.bytes);
    }
    EXPECT_EQ(std::set<void*>(live.begin(), live.end()).size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(static_cast<unsigned char*>(live[i])[c.bytes - 1], 0xA5 + i);
    const size_t before = BlockPool::kept(c.bytes);
    BlockPool::giveBack(live[1], c.bytes);
    if (!on) {
      BlockPool::giveBack(live[0], c.bytes);
      BlockPool::giveBack(live[2], c.bytes);
      continue;
    }
    EXPECT_EQ(BlockPool::kept(c.bytes), before + (c.kept ? 1 : 0));
    void* again = BlockPool::take(c.bytes);
    if (c.kept) {
      EXPECT_EQ(again, live[1]);
    }
    EXPECT_NE(again, live[0]);
    EXPECT_NE(again, live[2]);
    EXPECT_EQ(BlockPool::kept(c.bytes), before);
    for (void* p : {live[0], again, live[2]}) BlockPool::giveBack(p, c.bytes);
  }
}

TEST(BlockPool, AReserveKeepsEnoughBlocksForEverySizeAskedFor) {
  if (!pooled()) GTEST_SKIP() << "sanitized builds keep no blocks";
  // 600 and 605 share a block size, so they add up there; 700 is a size of its own; a size too
  // large to keep is left to the heap.
  BlockPool::reserve({600, 605, 700, BlockPool::kLargestKept + 1}, 5);
  EXPECT_GE(BlockPool::kept(600), 10u);
  EXPECT_GE(BlockPool::kept(700), 5u);
  EXPECT_EQ(BlockPool::kept(BlockPool::kLargestKept + 1), 0u);
  // What is kept already counts: asking again takes nothing more.
  const size_t kept = BlockPool::kept(700);
  BlockPool::reserve({700}, 3);
  EXPECT_EQ(BlockPool::kept(700), kept);
  // The reserved blocks are whole blocks of their size, each handed out once.
  std::set<void*> out;
  for (int i = 0; i < 10; ++i) {
    void* block = BlockPool::take(605);
    std::memset(block, 0x5A, 605);
    out.insert(block);
  }
  EXPECT_EQ(out.size(), 10u);
  for (void* block : out) BlockPool::giveBack(block, 605);
}

TEST(BlockPool, ReservedBlocksAreDistinctWholeBlocksOfTheirSize) {
  if (!pooled()) GTEST_SKIP() << "sanitized builds keep no blocks";
  const size_t bytes = 72;  // a size no other test here takes
  BlockPool::reserve({bytes}, 40);
  ASSERT_GE(BlockPool::kept(bytes), 40u);
  const size_t before = BlockPool::kept(bytes);
  // Every reserved block comes out once, wholly writable, and leaves the count.
  std::vector<void*> taken;
  for (size_t i = 0; i < before; ++i) {
    taken.push_back(BlockPool::take(bytes));
    std::memset(taken.back(), int(i), bytes);
  }
  EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()).size(), before);
  EXPECT_EQ(BlockPool::kept(bytes), 0u);
  for (size_t i = 0; i < before; ++i)
    EXPECT_EQ(static_cast<unsigned char*>(taken[i])[bytes - 1], static_cast<unsigned char>(i));
  // A reserve never goes past the most kept, and asks for nothing when enough are kept.
  for (void* p : taken) BlockPool::giveBack(p, bytes);
  BlockPool::reserve({bytes}, 10);
  EXPECT_EQ(BlockPool::kept(bytes), before);
  BlockPool::reserve({bytes}, BlockPool::kMostKept + 100);
  EXPECT_EQ(BlockPool::kept(bytes), BlockPool::kMostKept);
}
