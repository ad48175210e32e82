#pragma once
// The Tightrope suites' fixture: a stage that draws every frame (the probes read the last
// frame back), and optionally a straight path: every segment picture replaced by the first,
// straight one, so that a dot left in the middle stays on the path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tightrope/TightropeMain.h"
#include "engine/files/FileSystem.h"
#include "support/GameStage.h"

class TightropeGame : public ::testing::Test {
 protected:
  std::unique_ptr<support::GameStage> stage;
  TightropeMain* game = nullptr;

  void start(bool straight = true) {
    game = nullptr;
    stage.reset();
    stage = std::make_unique<support::GameStage>("tightrope");
    ASSERT_TRUE(stage->ok());
    if (straight) {
      const std::string first = engine::FileSystem::instance().fullPathFor("other/path0.png");
      ASSERT_FALSE(first.empty());
      const std::string root = stage->dataDir() + "/straight";
      const std::string other = root + "/resources-iphonehd/other";
      ASSERT_EQ(system(("mkdir -p '" + other + "'").c_str()), 0);
      for (int n = 1; n <= TightropeMain::kPathPictures; ++n)
        ASSERT_EQ(
            system(
                ("cp '" + first + "' '" + other + "/path" + std::to_string(n) + ".png'").c_str()),
            0);
      auto paths = engine::FileSystem::instance().getSearchPaths();
      paths.insert(paths.begin(), root);
      engine::FileSystem::instance().setSearchPaths(paths);
    }
    stage->run(TightropeMain::createScene());
    game = stage->top<TightropeMain>();
    ASSERT_NE(game, nullptr);
  }

  engine::Vec2 onPad(float x) const { return engine::Vec2(x, game->getTouchPad()->getPositionY()); }
};
