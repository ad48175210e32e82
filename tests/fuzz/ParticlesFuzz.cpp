// Particle files: the input is read as a particle plist, the system made, stepped and drawn on
// real GL.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"
#include "support/GLTestStage.h"

using namespace engine;

namespace {

Runtime* runtime = nullptr;

support::GLTestStage* gl = nullptr;
std::string file;

void setUp() {
  // The runtime every input runs in; fuzzTeardown ends it before the leak check.
  runtime = new Runtime();
  gl = new support::GLTestStage(160, 240, 0.5f);  // torn down by fuzzTeardown()
  file = gl->tempDir() + "/fuzz.plist";
  FileSystem& files = FileSystem::instance();
  files.setSearchPaths(
      {gl->tempDir(), std::string(ARCADE_PUBLISH_DIR) + "/prism", ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  setLogSink([](LogLevel, const std::string&, const std::string&) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gl) setUp();
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  {
    RefPtr<Node> root = Node::create();
    RefPtr<ParticleSystem> p = ParticleSystem::create("fuzz.plist");
    if (p) {
      p->setPosition(80, 120);
      root->addChild(p.get());
      for (int i = 0; i < 4; ++i) p->update(1.0f / 60);
      p->update(0.5f);
      gl->draw(root.get());
    }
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
