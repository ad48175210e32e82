// A scene's preload of the scene files it opens in play: their pictures (included files and
// timeline pictures too) stay loaded while it is held, their labels' glyphs go up with the
// scene, and opening the file in play then uploads nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"
#include "support/GLTestStage.h"

using namespace engine;

namespace {

// Names pictures by three routes: badge.png in a sprite and again in a keyframe, lit.png in a
// keyframe alone, and replay.png only through the included buttons.ccbi. The label adds glyphs to
// what has to be uploaded.
const char* const kPanel = R"({
  "version": 1,
  "root": { "kind": "node", "children": [
    { "kind": "sprite", "id": "badge", "file": "badge.png" },
    { "kind": "label", "text": "GAME OVER", "font": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "fontSize": 27 },
    { "kind": "file", "file": "buttons.ccbi" }
  ] },
  "timelines": [
    { "name": "flash", "duration": 0.2, "tracks": [
      { "node": "badge", "property": "texture",
        "keyframes": [ { "time": 0, "value": "badge.png" }, { "time": 0.1, "value": "lit.png" } ] } ] }
  ]
})";

// The panel itself does not mention replay.png, so finding that texture shows that the include was
// followed.
const char* const kButtons = R"({
  "version": 1,
  "root": { "kind": "node", "children": [
    { "kind": "sprite", "file": "replay.png" }
  ] }
})";

class ScenePreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<support::GLTestStage>(640, 960, 2.0f);
    ASSERT_TRUE(gl->ok()) << "no headless GL";
    FileSystem::instance().setSearchPaths({gl->tempDir()});
    // Glyphs left by an earlier test would hide uploads that these tests count.
    FontCache::instance().clear();
    setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
      logs.push_back(tag + ": " + text);
    });
    for (const char* name : {"badge.png", "lit.png", "replay.png"})
      gl->writePng(name, 8, 8, [](int, int) { return Color4B(200, 30, 30, 255); });
    write("panel.ccbi", kPanel);
    write("buttons.ccbi", kButtons);
  }
  void TearDown() override {
    Stage::instance().reset();
    AutoreleasePool::instance().drain();
    setLogSink(nullptr);
    // Cleared while the GL stage still exists, since cached fonts may hold textures made in it.
    FontCache::instance().clear();
    gl.reset();
    FileSystem::instance().reset();
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(gl->tempDir() + "/" + name) << text;
  }
  bool logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<support::GLTestStage> gl;
  std::vector<std::string> logs;
};

}  // namespace

TEST_F(ScenePreloadTest, WhatAFileOpensInPlayIsLoadedWithTheScene) {
  TextureCache& cache = TextureCache::instance();
  Scene* scene = Scene::create();
  // The RefPtr keeps the preload alive across frames, and setting it to null further down is what
  // lets the pictures go.
  RefPtr<ScenePreload> preload(ScenePreload::create());
  EXPECT_TRUE(preload->addSceneFile("panel.ccbi"));
  // Badge.png appears twice in the panel but counts once, so the total is 3 and not 4.
  EXPECT_EQ(preload->getTextureCount(), 3u);
  for (const char* name : {"badge.png", "lit.png", "replay.png"})
    EXPECT_NE(cache.getTextureForKey(name), nullptr) << name;

  gl->run(scene);
  gl->step();
  // A scene change releases what nothing holds; the preload holds its pictures.
  Scene* next = Scene::create();
  Stage::instance().replaceScene(next);
  gl->step(2);
  EXPECT_NE(cache.getTextureForKey("replay.png"), nullptr);

  // The run ends: the panel opens in play and uploads nothing.
  Node* panel = SceneReader::create()->readNodeGraph("panel.ccbi");
  ASSERT_NE(panel, nullptr);
  next->addChild(panel);
  gl->step();
  // The label's glyphs count here as well as the pictures. The draw call check that follows rules
  // out a zero that comes from an empty frame.
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, 0u);
  EXPECT_GT(gl->getRenderer()->getLastFrameStats().drawCalls, 0u);

  // Without the preload the same panel loads its pictures when it opens.
  preload = nullptr;
  // The panel's sprites hold textures too, so it has to leave the tree along with the preload
  // before the cache can drop them.
  panel->removeFromParent();
  Stage::instance().replaceScene(Scene::create());
  gl->step(2);
  EXPECT_EQ(cache.getTextureForKey("replay.png"), nullptr);
  Stage::instance().getRunningScene()->addChild(SceneReader::create()->readNodeGraph("panel.ccbi"));
  gl->step();
  // The two sprites' pictures, badge.png and replay.png, are enough to reach 2. Glyphs or timeline
  // pictures may add to that, so this is a lower bound.
  EXPECT_GE(gl->getRenderer()->getLastFrameStats().textureUploads, 2u);
}

TEST_F(ScenePreloadTest, BadFilesAreLoggedAndWhatReadsIsStillLoaded) {
  write("broken.ccbi", "{ \"version\": 1, \"root\": ");
  // One good picture stands beside a missing picture and a missing include: the call has to fail,
  // name both and still load the good one.
  write("half.ccbi", R"({ "version": 1, "root": { "kind": "node", "children": [
    { "kind": "sprite", "file": "badge.png" },
    { "kind": "sprite", "file": "nowhere.png" },
    { "kind": "file", "file": "absent.ccbi" } ] } })");
  write("loop.ccbi", R"({ "version": 1, "root": { "kind": "node", "children": [
    { "kind": "file", "file": "loop.ccbi" } ] } })");
  RefPtr<ScenePreload> preload(ScenePreload::create());
  // An empty logParts means that only the false result is checked for that file.
  struct Case {
    const char* file;
    std::vector<const char*> logParts;
  };
  const Case cases[] = {{"missing.ccbi", {"missing.ccbi"}},
                        {"broken.ccbi", {"broken.ccbi"}},
                        {"half.ccbi", {"nowhere.png", "absent.ccbi"}},
                        {"loop.ccbi", {}}};  // the reader reports it when the file is read
  for (const Case& c : cases) {
    // Without this, a message from an earlier case could satisfy a later one.
    logs.clear();
    EXPECT_FALSE(preload->addSceneFile(c.file)) << c.file;
    for (const char* part : c.logParts) EXPECT_TRUE(logged(part)) << c.file << ": " << part;
  }
  // The same preload took all four files, so the count also shows that the failures added nothing.
  EXPECT_EQ(preload->getTextureCount(), 1u);  // badge.png, from the half-good file
  EXPECT_FALSE(preload->addPicture("nowhere.png"));
  EXPECT_FALSE(preload->addParticles("nowhere.plist"));
}

// Instances made for their memory are let go at the frame's end, a looping timeline and all.
TEST_F(ScenePreloadTest, InstancesMadeForTheirMemoryAreGoneAtTheFramesEnd) {
  // With playOnLoad the endless timeline starts with the instance, the case in which a running
  // animation could keep its node alive.
  write("spin.ccbi", R"({"root": {"class": "Spinner", "kind": "node", "id": "r"},
    "timelines": [{"name": "spin", "duration": 1, "loop": true, "tracks": [{"node": "r",
      "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}]}],
    "playOnLoad": "spin"})");
  // Weak references do not keep the nodes alive, so a null get() later means the node was
  // destroyed. The vector is declared before the library, whose loader refers to it, and so
  // outlives it.
  std::vector<WeakRef<Node>> made;
  RefPtr<LoaderLibrary> library = LoaderLibrary::createDefault();
  library->registerLoader("Spinner", [&made] {
    Node* n = Node::create();
    made.emplace_back(n);
    return n;
  });
  RefPtr<ScenePreload> preload(ScenePreload::create());
  EXPECT_TRUE(preload->addInstances("spin.ccbi", 5, library.get()));
  // The loader ran once for each instance. Stopping here on a mismatch keeps the loop below from
  // passing on an empty list.
  ASSERT_EQ(made.size(), 5u);
  AutoreleasePool::instance().drain();  // the frame's end
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(made[i].get(), nullptr) << "instance " << i << " outlived the frame";
  EXPECT_FALSE(preload->addInstances("none.ccbi", 2));
  EXPECT_TRUE(logged("none.ccbi"));
}
