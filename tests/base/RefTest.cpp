/*
 * Checks reference counting by counting destructor runs. A new object starts with one reference;
 * autorelease() leaves that one to the pool, and drain() gives it up. A WeakRef holds no reference
 * and turns null when its object dies.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

using namespace engine;

namespace {
struct Probe : Ref {
  // The counter lives in the test, so it can still be read after the Probe is gone.
  explicit Probe(int* d) : deaths(d) {}
  ~Probe() override { ++*deaths; }
  int* deaths;
};
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
  int deaths = 0;
  auto* kept = new Probe(&deaths);
  kept->autorelease();
  kept->retain();
  auto* dropped = new Probe(&deaths);
  dropped->autorelease();
  EXPECT_EQ(deaths, 0);
  // The drain takes kept from two references to one, and dropped from one to none.
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->getReferenceCount(), 1);
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrRetainsAndReleases) {
  int deaths = 0;
  {
    RefPtr<Probe> a = makeRef<Probe>(&deaths);
    RefPtr<Probe> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2);
    a.reset();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, WeakRefEmptiesWhenObjectDies) {
  int deaths = 0;
  auto* p = new Probe(&deaths);
  WeakRef<Probe> w(p);
  WeakRef<Probe> copy = w;
  EXPECT_EQ(w.get(), p);
  p->release();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(w.get(), nullptr);
  EXPECT_EQ(copy.get(), nullptr);
  EXPECT_TRUE(copy.expired());
}

TEST(Ref, WeakRefOutlivedByObject) {
  int deaths = 0;
  auto* p = new Probe(&deaths);
  { WeakRef<Probe> w(p); }
  WeakRef<Probe> again(p);
  EXPECT_EQ(again.get(), p);
  p->release();
  EXPECT_FALSE(again);
}

TEST(Ref, DrainReleasesObjectsAutoreleasedWhileDraining) {
  int deaths = 0;
  struct Chain : Ref {
    Chain(int* d, Ref* n) : deaths(d), next(n) {}
    ~Chain() override {
      ++*deaths;
      // This adds to the pool in the middle of a drain, so the same drain() must also reach tail.
      if (next) next->autorelease();
    }
    int* deaths;
    Ref* next;
  };
  auto* tail = new Probe(&deaths);
  (new Chain(&deaths, tail))->autorelease();
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}
