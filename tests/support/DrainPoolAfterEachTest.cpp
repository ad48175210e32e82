// Linked into every suite: what a test autoreleased is released when it ends, as a frame would,
// so the leak checker sees only real leaks.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class DrainPool : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    engine::AutoreleasePool::instance().drain();
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPool);
  return true;
}();

}  // namespace
