#pragma once
// Every suite's tests each run in a runtime of their own (RuntimePerTest.cpp, linked into every
// suite). What a suite sets up for all its tests goes into each of those runtimes through this.
#include <functional>

namespace support {

// Runs setUp in each test's runtime, right after it is made; returns true (for a static).
bool atEachTestStart(std::function<void()> setUp);

}  // namespace support
