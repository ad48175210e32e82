// Glyph pages go up to GL when a scene is asked to run, not in its frames of play: the labels'
// own glyphs and the digits a score will show, one upload a page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCache.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A stage with no sheets on its search paths, so every upload is a glyph page.
class LabelUploads : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 960, 2.0f);
    ASSERT_TRUE(gl->ok());
    savedPaths = FileSystem::instance().getSearchPaths();
    FileSystem::instance().setSearchPaths({gl->tempDir()});
    FontCache::instance().clear();
  }
  void TearDown() override {
    Stage::instance().reset();
    FontCache::instance().clear();
    gl.reset();
    FileSystem::instance().setSearchPaths(savedPaths);
  }
  Label* add(Scene* scene, const std::string& text, float size, float y) {
    Label* l = Label::create(text, kDejaVu, size);
    l->setPosition(160, y);
    scene->addChild(l);
    return l;
  }
  // Uploads noted since the last frame ended.
  unsigned pendingUploads() const { return gl->getRenderer()->getStats().textureUploads; }
  unsigned lastFrameUploads() const {
    return gl->getRenderer()->getLastFrameStats().textureUploads;
  }

  std::unique_ptr<GLTestStage> gl;
  std::vector<std::string> savedPaths;
};
}  // namespace

TEST_F(LabelUploads, ALabelMadeWithItsSceneDrawsPlayWithNoUpload) {
  Scene* scene = Scene::create();
  Label* score = add(scene, "0", 23, 400);
  add(scene, "GET READY", 23, 300);
  add(scene, "BEST", 17, 200);
  ASSERT_NE(score->getFontAtlas(), nullptr);
  EXPECT_TRUE(score->getFontAtlas()->hasPendingGlyphs());

  // Two sizes, whose glyphs share one page: it goes up once, when the scene is asked to run.
  const unsigned before = pendingUploads();
  gl->run(scene);
  EXPECT_EQ(pendingUploads() - before, 1u);
  EXPECT_FALSE(score->getFontAtlas()->hasPendingGlyphs());
  // The first frame counts them (the frame's figures run from the last frame's end) and draws
  // with no upload of its own.
  gl->step();
  EXPECT_EQ(lastFrameUploads(), 1u);

  // The score counts up in play: its digits were made with the label's atlas.
  const size_t made = score->getFontAtlas()->getRasterizedCount();
  for (const char* shown : {"7", "42", "1234567890"}) {
    score->setString(shown);
    gl->step();
    EXPECT_EQ(lastFrameUploads(), 0u) << shown;
  }
  EXPECT_EQ(score->getFontAtlas()->getRasterizedCount(), made);
  EXPECT_EQ(score->getLineWidths().size(), 1u);
  EXPECT_GT(score->getContentSize().width, 0);

  // What was not known at the scene's making still draws, at the cost of an upload: letters
  // new to the atlas, and a size never used before.
  score->setString("Zq");
  gl->step();
  EXPECT_EQ(lastFrameUploads(), 1u);
  add(scene, "9", 31, 100);
  gl->step();
  EXPECT_EQ(lastFrameUploads(), 1u);
}

TEST_F(LabelUploads, PagesLostWithTheTextureCacheGoUpAgainAtTheNextScene) {
  Scene* scene = Scene::create();
  Label* label = add(scene, "12", 21, 300);
  gl->run(scene);
  gl->step();
  ASSERT_FALSE(label->getFontAtlas()->hasPendingGlyphs());

  // A new GL context empties the cache: the page is missing until it is put up again.
  TextureCache::instance().removeAll();
  EXPECT_TRUE(label->getFontAtlas()->hasPendingGlyphs());
  Scene* next = Scene::create();
  RefPtr<Label> kept(label);
  label->removeFromParent();
  next->addChild(label);
  const unsigned before = pendingUploads();
  Stage::instance().replaceScene(next);
  EXPECT_EQ(pendingUploads() - before, 1u);
  gl->step();
  EXPECT_EQ(lastFrameUploads(), 1u);
  gl->step();
  EXPECT_EQ(lastFrameUploads(), 0u);
}
