// The runtime: its services, the hooks it connects, nesting, the parts, and GL's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/render/GlResource.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "support/GLTestStage.h"

using namespace engine;

namespace {

// Notes its making and ending in a shared list.
struct Noted {
  // Keeps a reference to the caller's list, so that list must outlive the object: the destructor
  // still writes to it.
  Noted(std::vector<std::string>& log, std::string n) : notes(log), name(std::move(n)) {
    notes.push_back("make " + name);
  }
  ~Noted() { notes.push_back("end " + name); }
  std::vector<std::string>& notes;
  std::string name;
};
// Alike in all but type, because the runtime hands out parts by type: First and Second are kept
// apart.
struct First : Noted {
  using Noted::Noted;
};
struct Second : Noted {
  using Noted::Noted;
};

}  // namespace

// Needs a runtime already current when it starts, since Runtime::get() supplies the outer one.
// Several outer services get a value that can be recognised, an inner runtime lives for one block,
// and the same values and addresses are looked for afterwards.
TEST(Runtime, ANestedRuntimeHasFreshServicesAndGivesTheOuterOnesBack) {
  Runtime& outer = Runtime::get();
  Stage* outerStage = &Stage::instance();
  FileSystem::instance().setSearchPaths({"/outer/"});
  Device::setLanguage("ja");
  auto recorder = std::make_unique<RecorderAudio>();
  // Taken before the move below, which leaves recorder null; only the address is compared later.
  RecorderAudio* outerAudio = recorder.get();
  Audio::setInstance(std::move(recorder));
  Scene* scene = Scene::create();
  Stage::instance().runWithScene(scene);
  {
    // Becomes the current runtime on construction and stops being so at the closing brace, so the
    // instance() calls in between reach its services.
    Runtime inner;
    EXPECT_EQ(Runtime::find(), &inner);
    EXPECT_NE(&Stage::instance(), outerStage);
    EXPECT_EQ(Stage::instance().getRunningScene(), nullptr);
    EXPECT_TRUE(FileSystem::instance().getSearchPaths().empty());
    EXPECT_NE(&Audio::instance(), outerAudio);
    Device::setLanguage("fr");
    // Nothing here unschedules the node, so the inner runtime ends while an update is still asked
    // for.
    Node::create()->scheduleUpdate();
  }
  EXPECT_EQ(Runtime::find(), &outer);
  EXPECT_EQ(&Stage::instance(), outerStage);
  EXPECT_EQ(Stage::instance().getRunningScene(), scene);
  EXPECT_EQ(FileSystem::instance().getSearchPaths(), std::vector<std::string>{"/outer/"});
  EXPECT_EQ(Device::language(), "ja");
  EXPECT_EQ(&Audio::instance(), outerAudio);
}

TEST(Runtime, PartsEndLastMadeFirstAfterTheScenesLeftAndBeforeTheServices) {
  std::vector<std::string> notes;
  {
    Runtime runtime;
    // The first function makes the part when there is none of that type yet, the second ends it.
    // The later call with "again" must therefore add no "make again" to the list.
    runtime.part<First>([&] { return new First(notes, "first"); }, [](First* f) { delete f; });
    runtime.part<Second>([&] { return new Second(notes, "second"); }, [](Second* s) { delete s; });
    // Asked again: the same one, not made twice.
    runtime.part<First>([&] { return new First(notes, "again"); }, [](First* f) { delete f; });
    EXPECT_NE(runtime.findPart<Second>(), nullptr);

    // A scene whose exit still sees every service.
    struct Leaving : Scene {
      std::vector<std::string>* log = nullptr;
      void onExit() override {
        log->push_back(std::string("scene leaves") +
                       (Runtime::get().findPart<First>() ? " with the parts" : ""));
        Scene::onExit();
      }
    };
    auto* scene = new Leaving();
    scene->init();
    scene->autorelease();
    scene->log = &notes;
    Stage::instance().runWithScene(scene);
    // One frame with the scene in place. Nothing replaces the scene afterwards, so its onExit
    // comes from the runtime's end.
    Stage::instance().step(1.0f / 60);
  }
  EXPECT_EQ(notes,
            (std::vector<std::string>{"make first", "make second", "scene leaves with the parts",
                                      "end second", "end first"}));
}

TEST(Runtime, AFreshRuntimesFirstSceneLoadsItsSheetsThroughTheStagesHook) {
  // Nothing but the runtime connects the Stage to the texture cache.
  Runtime runtime;
  support::GLTestStage gl(640, 960, 2);
  ASSERT_TRUE(gl.ok());
  FileSystem::instance().setSearchPaths(
      {std::string(ARCADE_PUBLISH_DIR) + "/hover", ARCADE_PUBLISH_DIR});
  FileSystem::instance().setResolutionOrder({"resources-iphonehd"});
  // Counted once the GL stage is up, so what that stage made for itself is not mistaken for
  // sheets.
  const size_t before = GlResource::liveCount();
  Stage::instance().runWithScene(Scene::create());
  // The scene-requested hook loaded the first folder's sheets: no picture was asked for.
  EXPECT_GT(GlResource::liveCount(), before);
}

TEST(Runtime, EndingGlTellsThePartsAndTheNextStartBuildsAgain) {
  Runtime runtime;
  int dropped = 0;
  // The hook writes to a local, so the order of declarations counts: the second GL stage is
  // declared after dropped and therefore ends before it goes.
  runtime.onGlEnd([&] { ++dropped; });
  {
    support::GLTestStage gl(64, 64, 1);
    ASSERT_TRUE(gl.ok());
    EXPECT_TRUE(runtime.hasGl());
  }
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(runtime.hasGl());
  EXPECT_EQ(Renderer::instance(), nullptr);
  support::GLTestStage again(64, 64, 1);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(Renderer::instance(), nullptr);
}

TEST(RuntimeDeathTest, AServiceAskedForWithNoRuntimeIsNamedAndStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so ending its runtimes leaves the parent's alone. Each
  // delete makes the next outer runtime current, until find() gives null and the loop stops.
  EXPECT_DEATH(
      {
        // Only the test's runtimes are current; end them all in the child.
        while (Runtime* r = Runtime::find()) delete r;
        Stage::instance();
      },
      "Stage asked for with no engine runtime");
}
