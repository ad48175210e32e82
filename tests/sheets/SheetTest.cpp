// Pictures on sheets: names resolve to rectangles of one GL texture, they batch together with
// solid colours, and a change of scene releases what nothing holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "render/GLTestStage.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"

using namespace engine;
using testing_gl::GLTestStage;
using testing_gl::near;
using testing_gl::str;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kHalfGreen(0, 255, 0, 128);  // straight alpha, as the picture file holds it

// A folder as the asset build leaves it: a.png and b.png (8x8) on a 36x12 sheet with a white
// patch, c.png listed alone, and each picture's own file beside.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 960, 2.0f);
    ASSERT_TRUE(gl->ok());
    folder = gl->tempDir() + "/sheets/";
    plain = gl->tempDir() + "/plain/";
    ASSERT_EQ(system(("mkdir -p '" + folder + "' '" + plain + "'").c_str()), 0);
    std::vector<uint8_t> sheet(36 * 12 * 4, 0);
    auto fill = [&](int x0, int y0, Color4B c) {
      // The picture's 8x8 pixels and two more on each side (its extruded edge), premultiplied.
      for (int y = y0 - 2; y < y0 + 10; ++y)
        for (int x = x0 - 2; x < x0 + 10; ++x) {
          uint8_t* p = &sheet[(y * 36 + x) * 4];
          p[0] = (uint8_t)((c.r * c.a + 127) / 255);
          p[1] = (uint8_t)((c.g * c.a + 127) / 255);
          p[2] = (uint8_t)((c.b * c.a + 127) / 255);
          p[3] = c.a;
        }
    };
    fill(2, 2, kRed);
    fill(14, 2, kHalfGreen);
    fill(26, 2, Color4B(255, 255, 255, 255));
    ASSERT_TRUE(Image::save(folder + "sheet-t-0.png", sheet.data(), 36, 12));
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      std::vector<uint8_t> own(8 * 8 * 4, 255);
      ASSERT_TRUE(Image::save(folder + name, own.data(), 8, 8));
      ASSERT_TRUE(Image::save(plain + name, own.data(), 8, 8));
    }
    std::ofstream(folder + "sheets.atlas")
        << "# test sheet\n"
        << "sheet\tsheet-t-0.png\tt\t0\t36\t12\t30\t6\n"
        << "picture\ta.png\tsheet-t-0.png\t2\t2\t8\t8\n"
        << "picture\tb.png\tsheet-t-0.png\t14\t2\t8\t8\n"
        << "bogus line\n"
        << "alone\tc.png\n";
    FileSystem& files = FileSystem::instance();
    savedPaths = files.getSearchPaths();
    savedOrder = files.getResolutionOrder();
    files.setResolutionOrder({});
    files.setSearchPaths({folder});
  }
  void TearDown() override {
    gl.reset();
    FileSystem::instance().setSearchPaths(savedPaths);
    FileSystem::instance().setResolutionOrder(savedOrder);
  }
  Sprite* sprite(const std::string& file, float x, float y) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    s->setScale(4);  // 16 x 16 points
    s->setPosition(x, y);
    return s;
  }
  std::unique_ptr<GLTestStage> gl;
  std::string folder, plain;
  std::vector<std::string> savedPaths, savedOrder;
};

}  // namespace

TEST_F(SheetTest, PicturesOnASheetDrawFromItInOneCall) {
  TextureCache& cache = TextureCache::instance();
  Texture* a = cache.addImage("a.png");
  Texture* b = cache.addImage("b.png");
  Texture* c = cache.addImage("c.png");
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  ASSERT_NE(a->getSheet(), nullptr);
  EXPECT_EQ(a->getSheet(), b->getSheet());
  EXPECT_EQ(a->getName(), b->getName());
  EXPECT_EQ(c->getSheet(), nullptr);
  EXPECT_NE(c->getName(), a->getName());
  // A picture keeps its own size, in points.
  EXPECT_EQ(a->getContentSize().width, 4);
  EXPECT_EQ(Sprite::createWithTexture(b)->getContentSize().height, 4);
  EXPECT_EQ(cache.addImage("a.png"), a);

  Node* root = Node::create();
  root->addChild(sprite("a.png", 40, 40));
  ColorLayer* solid = ColorLayer::create(Color4B(20, 40, 200, 255), 16, 16);
  solid->setPosition(72, 32);
  root->addChild(solid);
  root->addChild(sprite("b.png", 120, 40));
  gl->draw(root);
  const Renderer::Stats& stats = gl->getRenderer()->getLastFrameStats();
  EXPECT_EQ(stats.drawCalls, 1u);
  EXPECT_EQ(stats.texturesBound, 1u);
  // Each shows its own rectangle, edge to edge, and the solid colour comes out exact.
  for (float dx : {-7.5f, 0.0f, 7.5f}) {
    EXPECT_TRUE(near(gl->at(40 + dx, 40), kRed)) << dx << " " << str(gl->at(40 + dx, 40));
    EXPECT_TRUE(near(gl->at(120 + dx, 40), Color4B(0, 128, 0, 255)))
        << dx << " " << str(gl->at(120 + dx, 40));
  }
  EXPECT_EQ(str(gl->at(80, 40)), str(Color4B(20, 40, 200, 255)));
  EXPECT_EQ(str(gl->at(40, 52)), str(Color4B(0, 0, 0, 255)));
}

TEST_F(SheetTest, SceneChangesReleaseWhatNothingHolds) {
  TextureCache& cache = TextureCache::instance();
  const std::string sheet = folder + "sheet-t-0.png";
  Scene* first = Scene::create();
  first->addChild(sprite("a.png", 40, 40));
  gl->run(first);
  gl->step();
  EXPECT_TRUE(cache.isSheetLoaded(sheet));

  // The sheet of the scene's folder is loaded before the scene runs, named or not.
  cache.removeAll();
  Scene* second = Scene::create();
  second->addChild(sprite("c.png", 40, 40));
  EXPECT_FALSE(cache.isSheetLoaded(sheet));
  Stage::instance().replaceScene(second);
  EXPECT_TRUE(cache.isSheetLoaded(sheet));
  gl->step();
  EXPECT_NE(cache.getTextureForKey("c.png"), nullptr);
  EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);  // its scene has gone
  EXPECT_TRUE(cache.isSheetLoaded(sheet));

  // Away from the sheets' folder: the sheet stays while something holds one of its pictures.
  RefPtr<Sprite> held(sprite("b.png", 0, 0));
  FileSystem::instance().setSearchPaths({plain});
  Stage::instance().replaceScene(Scene::create());
  gl->step();
  EXPECT_TRUE(cache.isSheetLoaded(sheet));
  EXPECT_EQ(cache.getTextureForKey("c.png"), nullptr);
  held = nullptr;
  // A texture registered by key is its owner's to remove.
  const uint8_t white[4] = {255, 255, 255, 255};
  cache.addTexture("kept", Texture::createWithData(white, 1, 1));
  Stage::instance().replaceScene(Scene::create());
  gl->step();
  EXPECT_FALSE(cache.isSheetLoaded(sheet));
  EXPECT_EQ(cache.getSheetCount(), 0u);
  EXPECT_NE(cache.getTextureForKey("kept"), nullptr);
}
