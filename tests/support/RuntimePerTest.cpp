// Linked into every suite: each test runs in a runtime of its own, made before its fixture and
// ended after it, as a process of its own would have it. What a test autoreleased is released
// as the runtime ends, so the leak checker sees only real leaks, and nothing one test leaves in
// a service reaches the next (shuffled runs in one process).
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Runtime.h"

namespace {

class RuntimePerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    runtime = std::make_unique<engine::Runtime>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runtime.reset(); }
  std::unique_ptr<engine::Runtime> runtime;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RuntimePerTest);
  return true;
}();

}  // namespace
