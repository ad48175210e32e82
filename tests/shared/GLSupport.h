#pragma once
// Real GL for the drawing services: a test stage with a 640 x 1136 surface (320 x 568 points),
// a headless GL context, and the published assets on the search path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestStage.h"
#include "support/TestStage.h"

namespace shared_test {

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileSystem& fs = engine::FileSystem::instance();
    savedPaths = fs.getSearchPaths();
    savedOrder = fs.getResolutionOrder();
    fs.setSearchPaths({ARCADE_PUBLISH_DIR});
    fs.setResolutionOrder({"resources-iphonehd"});
    ASSERT_TRUE(gl.ok()) << "no headless GL context";
  }
  void TearDown() override {
    engine::FileSystem& fs = engine::FileSystem::instance();
    fs.setSearchPaths(savedPaths);
    fs.setResolutionOrder(savedOrder);
  }
  support::TestStage stage{engine::Size(640, 1136)};
  support::GLTestStage gl{640, 1136, 2};
  std::vector<std::string> savedPaths, savedOrder;
};

}  // namespace shared_test
