#pragma once
// The DodgeRings suites' fixture: a stage, a ring-pattern list of the test's own put ahead of the
// published one, and helpers to hold, release and place a ring next to the dot.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DodgeRings/DodgeRings.h"
#include "engine/files/FileSystem.h"
#include "support/GameStage.h"

class DodgeGame : public ::testing::Test {
 protected:
  std::unique_ptr<support::GameStage> stage;
  DodgeRings* game = nullptr;

  // patterns: the entries of the test's "ps.plist"; with none, the published list is used.
  void start(const std::vector<std::string>& patterns = {""},
             engine::Platform platform = engine::Platform::Android, const std::string& lang = "en",
             bool usePatterns = true) {
    game = nullptr;
    stage.reset();  // the old stage tears down before the new one sets up
    stage = std::make_unique<support::GameStage>("dodgerings", platform, lang);
    ASSERT_TRUE(stage->ok());
    if (usePatterns) {
      const std::string root = stage->dataDir() + "/fixture";
      const std::string res = root + "/resources-iphonehd";
      ASSERT_EQ(system(("mkdir -p '" + res + "'").c_str()), 0);
      std::ofstream out(res + "/ps.plist");
      out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
      for (const std::string& p : patterns) out << "  <string>" << p << "</string>\n";
      out << "</array>\n</plist>\n";
      out.close();
      auto paths = engine::FileSystem::instance().getSearchPaths();
      paths.insert(paths.begin(), root);
      engine::FileSystem::instance().setSearchPaths(paths);
    }
    stage->run(DodgeRings::createScene());
    game = stage->top<DodgeRings>();
    ASSERT_NE(game, nullptr);
  }

  engine::Vec2 dot() const { return game->getPlayer()->getPosition(); }
  static engine::Vec2 playArea() { return engine::Vec2(160, 400); }

  // A held finger for this many frames (the touch lands in the first of them).
  void hold(int frames) {
    stage->down(playArea());
    stage->step(frames);
  }
  void release() {
    stage->up(playArea());
    stage->step();
  }
  // The run started by a touch that is let go at once, nothing scrolled since.
  void startAndRelease() {
    stage->down(playArea());
    stage->up(playArea());
    stage->step();
  }
  // A ring (any child of a pattern) standing at offset from the dot; the oldest pattern stops
  // turning so that it stays there.
  engine::Node* ringNextToDot(const engine::Vec2& offset) {
    engine::Node* pattern = game->getPatterns().front().get();
    pattern->stopAllActions();
    engine::Node* ring = engine::Node::create();
    ring->setPosition(pattern->convertToNodeSpace(dot() + offset));
    pattern->addChild(ring);
    return ring;
  }
  // Dies at once (a ring on the dot) and lets the end layer come up and finish coming in.
  void dieAndShowEnd() {
    ringNextToDot(engine::Vec2(0, 0));
    stage->step();
    stage->step(60 + 120);
  }
};
