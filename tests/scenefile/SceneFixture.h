/*
 * Gives each test its own GL stage, test stage and running scene, with file lookups pointed at the
 * GL stage's temp folder. Tests write scene files and pictures there, read them through the engine
 * and check the nodes or the collected log lines. The engine's singletons are shared by the whole
 * process, so what SetUp installs in them TearDown takes out again.
 */
#pragma once
// The test stage with a running scene, real GL for pictures, files in a temp folder and
// captured logs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"
#include "support/TestStage.h"

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<support::GLTestStage>(320, 480, 1);
    ASSERT_TRUE(gl->ok()) << "no headless GL";
    stage = std::make_unique<support::TestStage>(engine::Size(640, 960));
    engine::FileSystem::instance().setSearchPaths({gl->tempDir()});
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
    engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& text) {
      logs.push_back(tag + ": " + text);
    });
    scene = engine::Scene::create();
    stage->run(scene);
  }

  void TearDown() override {
    stage.reset();
    engine::Stage::instance().reset();
    // Drained with the sink still set and GL still there, so objects freed here can log and
    // release textures.
    engine::AutoreleasePool::instance().drain();
    engine::setLogSink(nullptr);
    engine::FileSystem::instance().reset();
    gl.reset();
  }

  void writeFile(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(gl->tempDir() + "/" + name) << text;
  }
  void picture(const std::string& name, int w, int h,
               engine::Color4B c = engine::Color4B(255, 255, 255, 255)) {
    gl->writePng(name, w, h, [c](int, int) { return c; });
  }
  // Frames of 1/60 s.
  void frames(int n) { stage->step(n); }
  // One touch event, delivered in the next frame.
  void touch(engine::TouchPhase phase, const engine::Vec2& at, int id = 1) {
    switch (phase) {
      case engine::TouchPhase::Began:
        stage->down(at, id);
        break;
      case engine::TouchPhase::Moved:
        stage->move(at, id);
        break;
      case engine::TouchPhase::Ended:
        stage->up(at, id);
        break;
      case engine::TouchPhase::Cancelled:
        stage->cancel(at, id);
        break;
    }
    frames(1);
  }
  // Matches a part of one entry, which has the form "tag: text".
  bool logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string allLogs() const {
    std::string out;
    for (const auto& l : logs) out += l + "\n";
    return out;
  }

  std::unique_ptr<support::GLTestStage> gl;
  std::unique_ptr<support::TestStage> stage;
  engine::Scene* scene = nullptr;
  std::vector<std::string> logs;
};
