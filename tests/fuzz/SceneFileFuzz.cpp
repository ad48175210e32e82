// Scene files: the input is read as a scene file (its "file" nodes find the published files),
// every timeline is run to its end, and one frame is drawn on real GL.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"

using namespace engine;

namespace {

Runtime* runtime = nullptr;

support::GLTestStage* gl = nullptr;

void setUp() {
  // The runtime every input runs in; fuzzTeardown ends it before the leak check.
  runtime = new Runtime();
  gl = new support::GLTestStage(160, 240, 0.5f);  // torn down by fuzzTeardown()
  FileSystem& files = FileSystem::instance();
  files.setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/prism", ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  setLogSink([](LogLevel, const std::string&, const std::string&) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gl) setUp();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    RefPtr<Scene> scene = Scene::create();
    gl->run(scene.get());
    RefPtr<SceneReader> reader = SceneReader::create();
    Node* root = reader->readNodeGraphFromText(text, "fuzz.ccbi", nullptr, Size(320, 480));
    if (root) {
      scene->addChild(root);
      if (auto* manager = dynamic_cast<AnimationManager*>(root->getUserObject())) {
        for (const std::string& name : manager->getTimelineNames()) {
          manager->runTimeline(name);
          gl->step(1);
          // To the end (and a chain's start) in one long frame.
          float d = manager->getTimelineDuration(name);
          gl->step(1, std::min(std::max(d, 0.0f), 30.0f) + 0.1f);
        }
      }
    }
    gl->step(1);
    Stage::instance().reset();
  }
  AutoreleasePool::instance().drain();
  return 0;
}

// The corpus runner's leak check wants the stage gone before the process ends.
extern "C" void fuzzTeardown() {
  delete gl;
  gl = nullptr;
  AutoreleasePool::instance().drain();
  delete runtime;
  runtime = nullptr;
}
