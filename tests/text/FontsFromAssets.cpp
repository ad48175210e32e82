// The text suites find their default fonts as the library does: among the published assets
// (the system font "DejaVuSans.ttf" and the CJK fallback "yh.ttf"), never in the
// machine's font folders. Fonts a test names by path are opened as named.
#include <gtest/gtest.h>

#include "engine/files/FileSystem.h"

namespace {

class FontsFromAssets : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::FileSystem& files = engine::FileSystem::instance();
    files.setSearchPaths({ARCADE_PUBLISH_DIR});
    files.setResolutionOrder({"resources-iphonehd"});
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontsFromAssets);

}  // namespace
