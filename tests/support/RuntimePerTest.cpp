// Linked into every suite: each test runs in a runtime of its own, made before its fixture and
// ended after it, as a process of its own would have it. What a test autoreleased is released
// as the runtime ends, so the leak checker sees only real leaks, and nothing one test leaves in
// a service reaches the next (shuffled runs in one process).
#include "support/RuntimePerTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace support {

namespace {

std::vector<std::function<void()>>& setUps() {
  static std::vector<std::function<void()>> all;
  return all;
}

class RuntimePerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    runtime = std::make_unique<engine::Runtime>();
    for (const auto& setUp : setUps()) setUp();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runtime.reset(); }
  std::unique_ptr<engine::Runtime> runtime;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RuntimePerTest);
  return true;
}();

}  // namespace

bool atEachTestStart(std::function<void()> setUp) {
  setUps().push_back(std::move(setUp));
  return true;
}

}  // namespace support
