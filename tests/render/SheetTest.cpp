// Pictures on sheets: names resolve to rectangles of one GL texture, they batch together with
// solid colours, and a change of scene releases what nothing holds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/SheetIndex.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace engine;
using engine::SheetIndex;
using support::GLTestStage;
using support::LogCapture;
using support::near;
using support::str;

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
    std::ofstream(folder + "sheets.atlas") << "# test sheet\n"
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

// The index is outside input: a number out of range, or not a whole number, a picture that does
// not lie on its sheet and a sheet file outside the index's folder are each a bad line, logged
// with the file and line, and left out.
TEST(SheetIndexTest, NumbersOutOfRangeAndSheetsOutsideTheFolderAreRefused) {
  const std::string good = "sheet\ts.png\tg\t1\t64\t64\t0\t0\n";
  struct Case {
    const char* line;
    size_t sheets, pictures;  // what the index keeps
  } cases[] = {
      {"picture\ta.png\ts.png\t2\t1\t2\t8", 1, 1},  // a good one
      {"picture\ta.png\ts.png\t2147483647\t1\t2\t8", 1, 0},
      {"picture\ta.png\ts.png\t2\t2147483647\t2\t8", 1, 0},
      {"picture\ta.png\ts.png\t2\t1\t2147483647\t8", 1, 0},
      {"picture\ta.png\ts.png\t2\t1\t2\t99999999999", 1, 0},
      {"picture\ta.png\ts.png\t-1\t1\t2\t8", 1, 0},
      {"picture\ta.png\ts.png\t2x\t1\t2\t8", 1, 0},
      {"picture\ta.png\ts.png\t\t1\t2\t8", 1, 0},
      {"picture\ta.png\ts.png\t60\t1\t8\t8", 1, 0},  // past the sheet's edge
      // Trimmed: the part 2x8 at 3, 4 of a 10x12 picture; it must lie inside the whole.
      {"picture\ta.png\ts.png\t2\t1\t2\t8\t3\t4\t10\t12", 1, 1},
      {"picture\ta.png\ts.png\t2\t1\t2\t8\t9\t4\t10\t12", 1, 0},
      {"picture\ta.png\ts.png\t2\t1\t2\t8\t3\t5\t10\t12", 1, 0},
      {"picture\ta.png\ts.png\t2\t1\t2\t8\t2147483647\t4\t10\t12", 1, 0},
      {"picture\ta.png\ts.png\t2\t1\t2\t8\t3\t4\t10", 1, 0},
      {"sheet\tt.png\tg\t1\t2147483647\t64\t0\t0", 1, 0},
      {"sheet\tt.png\tg\t1\t64\t64\t0\t4294967296", 1, 0},
      {"sheet\t../t.png\tg\t1\t64\t64\t0\t0", 1, 0},
      {"sheet\tsub/../../t.png\tg\t1\t64\t64\t0\t0", 1, 0},
      {"sheet\t/etc/t.png\tg\t1\t64\t64\t0\t0", 1, 0},
      {"sheet\tsub/t.png\tg\t1\t64\t64\t0\t0", 2, 0},  // a folder below is fine
  };
  for (const Case& c : cases) {
    LogCapture log;
    SheetIndex index = SheetIndex::parse(good + c.line + "\n", "x/sheets.atlas");
    EXPECT_EQ(index.sheets.size(), c.sheets) << c.line;
    EXPECT_EQ(index.pictures.size(), c.pictures) << c.line;
    bool refused = index.sheets.size() + index.pictures.size() == 1;
    EXPECT_EQ(log.has({"x/sheets.atlas:2", "bad line"}), refused) << c.line << "\n" << log.all();
  }
}

// Compared in a wide type: a place near INT_MAX does not wrap onto the sheet.
TEST_F(SheetTest, APlaceOffTheSheetIsRefusedHoweverLarge) {
  Texture* sheet = Texture::createEmpty(64, 64, 1);
  ASSERT_NE(sheet, nullptr);
  LogCapture log;
  EXPECT_EQ(Texture::createOnSheet(sheet, INT_MAX, 1, 2, 8), nullptr);
  EXPECT_EQ(Texture::createOnSheet(sheet, 1, INT_MAX, 2, 8), nullptr);
  EXPECT_EQ(Texture::createOnSheet(sheet, 2, 1, INT_MAX, 8), nullptr);
  EXPECT_TRUE(log.has({"does not lie on sheet"})) << log.all();
  EXPECT_NE(Texture::createOnSheet(sheet, 2, 1, 62, 8), nullptr);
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

// Particles with no picture of their own draw the soft dot; where the folder publishes it, it
// lies on the sheet, so additive particles between two sprites of the sheet join their draw.
TEST_F(SheetTest, AdditiveParticlesOverASheetSpriteShareItsDrawCall) {
  const std::string dots = gl->tempDir() + "/dots/";
  ASSERT_EQ(system(("mkdir -p '" + dots + "'").c_str()), 0);
  std::vector<uint8_t> sheet(24 * 12 * 4, 255);  // a.png white at (2, 2), the dot at (14, 2)
  ASSERT_TRUE(Image::save(dots + "sheet-d-0.png", sheet.data(), 24, 12));
  std::vector<uint8_t> own(8 * 8 * 4, 255);
  ASSERT_TRUE(Image::save(dots + "a.png", own.data(), 8, 8));
  ASSERT_TRUE(Image::save(dots + "particle_dot.png", own.data(), 8, 8));
  std::ofstream(dots + "sheets.atlas") << "sheet\tsheet-d-0.png\td\t0\t24\t12\t10\t10\n"
                                       << "picture\ta.png\tsheet-d-0.png\t2\t2\t8\t8\n"
                                       << "picture\tparticle_dot.png\tsheet-d-0.png\t14\t2\t8\t8\n";
  struct Case {
    const char* name;
    std::string folder;
    unsigned calls, textures;
  };
  const Case cases[] = {
      {"dot on the sheet", dots, 1, 1},
      {"no dot published: the built-in one, a texture of its own", folder, 3, 2},
  };
  ParticleConfig config;
  config.additive = true;
  config.emissionRate = 60;
  config.speed = 10;
  config.startColor = Color4F(0.2f, 0.4f, 1, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSystem::instance().setSearchPaths({c.folder});
    Node* root = Node::create();
    root->addChild(sprite("a.png", 100, 100));
    ParticleSystem* glow = ParticleSystem::createWithConfig(config);
    ASSERT_NE(glow, nullptr);
    glow->setPosition(100, 100);
    root->addChild(glow);
    root->addChild(sprite("a.png", 100, 100));
    for (int i = 0; i < 30; ++i) glow->update(1.0f / 60);
    ASSERT_GT(glow->getParticleCount(), 0);
    gl->draw(root);
    const Renderer::Stats& stats = gl->getRenderer()->getLastFrameStats();
    EXPECT_EQ(stats.drawCalls, c.calls);
    EXPECT_EQ(stats.texturesBound, c.textures);
    TextureCache::instance().removeAll();
  }
}

// The asset build's dot, drawn from the shared sheet, is the built-in one pixel for pixel.
TEST_F(SheetTest, ThePublishedDotIsTheBuiltInOne) {
  FileSystem::instance().setSearchPaths({plain});
  ParticleSystem* builtIn = ParticleSystem::createWithConfig(ParticleConfig());
  ASSERT_NE(builtIn, nullptr);
  Texture* own = builtIn->getTexture();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getSheet(), nullptr);
  FileSystem::instance().setSearchPaths({std::string(ARCADE_PUBLISH_DIR) + "/resources-iphonehd/"});
  ParticleSystem* published = ParticleSystem::createWithConfig(ParticleConfig());
  ASSERT_NE(published, nullptr);
  Texture* onSheet = published->getTexture();
  ASSERT_NE(onSheet, nullptr);
  EXPECT_NE(onSheet->getSheet(), nullptr);
  ASSERT_EQ(onSheet->getPixelsWide(), own->getPixelsWide());
  ASSERT_EQ(onSheet->getPixelsHigh(), own->getPixelsHigh());
  // Each drawn replacing the frame, a texel a pixel, side by side, each pixel from one texel
  // (filtering on a large sheet rounds differently).
  own->setAntiAlias(false);
  onSheet->getSheet()->setAntiAlias(false);
  Node* root = Node::create();
  for (Texture* t : {own, onSheet}) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setBlendFunc(BlendFunc::DISABLE);
    s->setPosition(t == own ? 50 : 150, 50);
    root->addChild(s);
  }
  gl->draw(root);
  const int n = own->getPixelsWide();
  int worst = 0;
  long lit = 0;
  for (int y = 100 - n / 2; y < 100 + n / 2; ++y)
    for (int x = 100 - n / 2; x < 100 + n / 2; ++x) {
      const Color4B a = gl->pixel(x, y), b = gl->pixel(x + 200, y);
      lit += a.a > 0;
      for (int d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a})
        worst = std::max(worst, std::abs(d));
    }
  EXPECT_GT(lit, n * n / 2);
  EXPECT_EQ(worst, 0);
  own->setAntiAlias(true);
  onSheet->getSheet()->setAntiAlias(true);
}

namespace {

Color4B topOf(int i) { return Color4B((uint8_t)(40 + 50 * i), 200, 30, 255); }
Color4B bottomOf(int i) { return Color4B(200, (uint8_t)(40 + 50 * i), 90, 255); }

// Four good sheets (20x24, each with one 8x8 picture near its top: its upper half one colour,
// its lower half another) and three bad ones: missing, not a picture, of the wrong size.
class SheetBatchTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    many = gl->tempDir() + "/many/";
    ASSERT_EQ(system(("mkdir -p '" + many + "'").c_str()), 0);
    std::ofstream index(many + "sheets.atlas");
    for (int i = 0; i < 4; ++i) {
      std::vector<uint8_t> px(20 * 24 * 4);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x) {
          Color4B c(255, 0, 255, 255);
          if (x >= 4 && x < 12 && y >= 2 && y < 10) c = y < 6 ? topOf(i) : bottomOf(i);
          uint8_t* p = &px[(y * 20 + x) * 4];
          p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
      const std::string sheet = "sheet-m-" + std::to_string(i) + ".png";
      ASSERT_TRUE(Image::save(many + sheet, px.data(), 20, 24));
      // Names resolve through the file search, so each picture's own file lies beside.
      std::vector<uint8_t> own(8 * 8 * 4, 255);
      ASSERT_TRUE(Image::save(many + "p" + std::to_string(i) + ".png", own.data(), 8, 8));
      index << "sheet\t" << sheet << "\tm\t0\t20\t24\t-1\t-1\n"
            << "picture\tp" << i << ".png\t" << sheet << "\t4\t2\t8\t8\n";
      if (i == 1) {
        // The bad ones sit between good ones.
        index << "sheet\tsheet-m-missing.png\tm\t0\t20\t24\t-1\t-1\n"
              << "picture\tq-missing.png\tsheet-m-missing.png\t4\t2\t8\t8\n"
              << "sheet\tsheet-m-bad.png\tm\t0\t20\t24\t-1\t-1\n"
              << "picture\tq-bad.png\tsheet-m-bad.png\t4\t2\t8\t8\n"
              << "sheet\tsheet-m-size.png\tm\t0\t24\t24\t-1\t-1\n"
              << "picture\tq-size.png\tsheet-m-size.png\t4\t2\t8\t8\n";
        ASSERT_TRUE(Image::save(many + "sheet-m-size.png", px.data(), 20, 24));
        std::ofstream(many + "sheet-m-bad.png") << "\x89PNG\r\n\x1a\nnot really";
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        ASSERT_TRUE(Image::save(many + "q-bad.png", white.data(), 8, 8));
      }
    }
    index.close();
    FileSystem::instance().setSearchPaths({many});
  }
  void TearDown() override {
    TextureCache::instance().setDecodeBudget(savedBudget);
    SheetTest::TearDown();
  }
  bool loaded(int i) const {
    return TextureCache::instance().isSheetLoaded(many + "sheet-m-" + std::to_string(i) + ".png");
  }
  // Each picture shows its own halves the right way up.
  void expectPicturesDraw() {
    Node* root = Node::create();
    for (int i = 0; i < 4; ++i)
      root->addChild(sprite("p" + std::to_string(i) + ".png", 40 + 50 * i, 100));
    gl->draw(root);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(near(gl->at(40 + 50 * i, 104), topOf(i)))
          << i << " " << str(gl->at(40 + 50 * i, 104));
      EXPECT_TRUE(near(gl->at(40 + 50 * i, 96), bottomOf(i)))
          << i << " " << str(gl->at(40 + 50 * i, 96));
    }
  }
  std::string many;
  size_t savedBudget = TextureCache::instance().getDecodeBudget();
};

}  // namespace

TEST_F(SheetBatchTest, APreloadLoadsEveryGoodSheetWhateverTheBudgetAndLogsTheBadOnes) {
  TextureCache& cache = TextureCache::instance();
  // One sheet waiting at a time, two, and the default.
  for (size_t budget : {size_t(1), size_t(2 * 20 * 24 * 4), savedBudget}) {
    SCOPED_TRACE(budget);
    cache.removeAll();
    cache.setDecodeBudget(budget);
    cache.takeDecodedPeak();
    LogCapture log;
    EXPECT_EQ(cache.preloadSheets(), 4);
    // The workers go as far as the budget lets them: decoded bytes waiting for their upload
    // never pass it (one sheet always may wait).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(cache.takeDecodedPeak(), std::max(budget, size_t(20 * 24 * 4)));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(loaded(i)) << i;
    EXPECT_EQ(cache.getSheetCount(), 4u);
    EXPECT_TRUE(log.has({"not found", "sheet-m-missing.png"})) << log.all();
    EXPECT_TRUE(log.has({"cannot decode", "sheet-m-bad.png"})) << log.all();
    EXPECT_TRUE(log.has({"sheet-m-size.png", "index says 24x24"})) << log.all();
    // Their pixels come through whatever the budget, then nothing is left on its way.
    EXPECT_EQ(cache.settlePending(), 4);
    EXPECT_EQ(cache.getPendingCount(), 0u);
    expectPicturesDraw();
    // Nothing more to load the second time.
    EXPECT_EQ(cache.preloadSheets(), 0);
  }
}

TEST_F(SheetBatchTest, TheFirstPictureOfAScenesSheetBringsThemAll) {
  TextureCache& cache = TextureCache::instance();
  cache.removeAll();
  LogCapture log;
  Texture* third = cache.addImage("p2.png");
  ASSERT_NE(third, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(loaded(i)) << i;
  EXPECT_EQ(cache.preloadSheets(), 0);
  expectPicturesDraw();
  // A picture whose sheet cannot load comes from its own file.
  Texture* own = cache.addImage("q-bad.png");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getSheet(), nullptr);
  EXPECT_EQ(own->getPixelsWide(), 8);
  EXPECT_TRUE(log.has({"cannot decode", "sheet-m-bad.png"})) << log.all();
}

// A game's folder ahead of the shared one: when its first scene is asked to run, its own sheets
// and the shared folder's common ones are loaded and uploaded before that scene draws; the
// shared sheets not marked common are not.
TEST_F(SheetTest, CommonSheetsComeWithAGamesOwnBeforeItsFirstScene) {
  const std::string game = gl->tempDir() + "/game/", shared = gl->tempDir() + "/shared/";
  ASSERT_EQ(system(("mkdir -p '" + game + "' '" + shared + "'").c_str()), 0);
  std::vector<uint8_t> px(16 * 16 * 4, 255);
  for (const std::string& f : {game + "sheet-g-0.png", shared + "sheet-s-0.png",
                               shared + "sheet-s-1.png", shared + "sheet-s-2.png"})
    ASSERT_TRUE(Image::save(f, px.data(), 16, 16));
  std::ofstream(game + "sheets.atlas") << "sheet\tsheet-g-0.png\tg\t0\t16\t16\t-1\t-1\n";
  std::ofstream(shared + "sheets.atlas") << "sheet\tsheet-s-0.png\tshared\t1\t16\t16\t-1\t-1\n"
                                         << "sheet\tsheet-s-1.png\tother\t0\t16\t16\t-1\t-1\n"
                                         << "sheet\tsheet-s-2.png\tshared\t1\t16\t16\t-1\t-1\n";
  FileSystem::instance().setSearchPaths({game, shared});
  TextureCache& cache = TextureCache::instance();
  cache.removeAll();
  Stage::instance().replaceScene(Scene::create());
  EXPECT_TRUE(cache.isSheetLoaded(game + "sheet-g-0.png"));
  EXPECT_TRUE(cache.isSheetLoaded(shared + "sheet-s-0.png"));
  EXPECT_TRUE(cache.isSheetLoaded(shared + "sheet-s-2.png"));
  EXPECT_FALSE(cache.isSheetLoaded(shared + "sheet-s-1.png"));
  EXPECT_EQ(cache.getSheetCount(), 3u);
  EXPECT_EQ(cache.getPendingCount(), 0u) << "uploaded before the scene's first frame";
  gl->step();
}

// A sheet whose header is good and whose data is damaged: it passes the size check and fails
// to decode on a worker. Its pictures then come from their own files and its white patch is
// white again, so the solid colour drawn with them shows; one line says so.
TEST_F(SheetTest, ADamagedSheetFallsBackToItsPicturesOwnFiles) {
  const std::string dir = gl->tempDir() + "/damaged/";
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::vector<uint8_t> px(20 * 24 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i * 2654435761u >> 24);
  ASSERT_TRUE(Image::save(dir + "sheet-d-0.png", px.data(), 20, 24));
  {
    std::ifstream in(dir + "sheet-d-0.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 2);
    std::ofstream(dir + "sheet-d-0.png", std::ios::binary) << bytes;
  }
  std::vector<uint8_t> own(8 * 8 * 4);
  for (size_t i = 0; i < own.size(); i += 4) own[i] = 255, own[i + 3] = 255;  // red
  ASSERT_TRUE(Image::save(dir + "d.png", own.data(), 8, 8));
  ASSERT_TRUE(Image::save(dir + "e.png", own.data(), 8, 8));
  std::ofstream(dir + "sheets.atlas") << "sheet\tsheet-d-0.png\td\t0\t20\t24\t16\t20\n"
                                      << "picture\td.png\tsheet-d-0.png\t4\t2\t8\t8\n"
                                      << "picture\te.png\tsheet-d-0.png\t4\t12\t8\t8\n";
  FileSystem::instance().setSearchPaths({dir});
  TextureCache& cache = TextureCache::instance();
  cache.removeAll();
  LogCapture log;
  Node* root = Node::create();
  root->addChild(sprite("d.png", 40, 100));
  root->addChild(sprite("e.png", 80, 100));
  ColorLayer* solid = ColorLayer::create(Color4B(20, 40, 200, 255), 16, 16);
  solid->setPosition(112, 92);
  root->addChild(solid);
  ASSERT_NE(cache.addImage("d.png")->getSheet(), nullptr) << "drawn from the sheet";
  cache.settlePending();
  gl->draw(root);
  EXPECT_TRUE(near(gl->at(40, 100), kRed)) << str(gl->at(40, 100));
  EXPECT_TRUE(near(gl->at(80, 100), kRed)) << str(gl->at(80, 100));
  EXPECT_TRUE(near(gl->at(120, 100), Color4B(20, 40, 200, 255))) << str(gl->at(120, 100));
  int lines = 0;
  for (const std::string& l : log.lines) lines += l.find("sheet-d-0.png") != std::string::npos;
  EXPECT_EQ(lines, 1) << log.all();
  EXPECT_TRUE(log.has({"sheet-d-0.png", "2 of its pictures", "own files"})) << log.all();
}

namespace {

// Pictures of their own, big enough to take a while to decode: the upper half one colour, the
// lower half another.
class OwnPictureTest : public SheetTest {
 protected:
  static constexpr int kSize = 256;
  void SetUp() override {
    SheetTest::SetUp();
    own = gl->tempDir() + "/own/";
    ASSERT_EQ(system(("mkdir -p '" + own + "'").c_str()), 0);
    for (int i = 0; i < 6; ++i) {
      std::vector<uint8_t> px(kSize * kSize * 4);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          Color4B c = y < kSize / 2 ? topOf(i % 4) : bottomOf(i % 4);
          // Noise in the low bits, so the file does not shrink to nothing.
          uint8_t* p = &px[(y * kSize + x) * 4];
          p[0] = (uint8_t)(c.r ^ ((x * 7 + y * 13) & 1));
          p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
      ASSERT_TRUE(Image::save(own + name(i), px.data(), kSize, kSize));
    }
    // A good header on damaged pixel data.
    std::ifstream in(own + name(0), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 2);
    std::ofstream(own + "damaged.png", std::ios::binary) << bytes;
    FileSystem::instance().setSearchPaths({own});
    TextureCache::instance().removeAll();
  }
  static std::string name(int i) { return "own-" + std::to_string(i) + ".png"; }
  // A picture 16 points high drawn at x, 100 shows its halves the right way up.
  void expectDrawn(int i, float x) {
    EXPECT_TRUE(near(gl->at(x, 104), topOf(i % 4))) << i << " " << str(gl->at(x, 104));
    EXPECT_TRUE(near(gl->at(x, 96), bottomOf(i % 4))) << i << " " << str(gl->at(x, 96));
  }
  Sprite* placed(Texture* t, float x) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setScale(16.0f * 2 / kSize);
    s->setPosition(x, 100);
    return s;
  }
  std::string own;
};

}  // namespace

TEST_F(OwnPictureTest, APictureIsServedAtItsFirstDrawWhileItDecodes) {
  TextureCache& cache = TextureCache::instance();
  Texture* t = cache.addImage(name(1));
  ASSERT_NE(t, nullptr);
  // Sized from the header at once; asked for again, the same texture.
  EXPECT_EQ(t->getPixelsWide(), kSize);
  EXPECT_EQ(t->getPixelsHigh(), kSize);
  EXPECT_TRUE(t->isPending());
  EXPECT_EQ(cache.addImage(name(1)), t);
  Node* root = Node::create();
  root->addChild(placed(t, 60));
  gl->draw(root);
  EXPECT_FALSE(t->isPending());
  EXPECT_EQ(cache.getPendingCount(), 0u);
  expectDrawn(1, 60);
}

TEST_F(OwnPictureTest, AllArriveBeforeTheSceneThatAskedForThemDraws) {
  TextureCache& cache = TextureCache::instance();
  LogCapture log;
  Scene* scene = Scene::create();
  std::vector<Texture*> textures;
  for (int i = 0; i < 6; ++i) {
    textures.push_back(cache.addImage(name(i)));
    ASSERT_NE(textures.back(), nullptr);
    scene->addChild(placed(textures.back(), 24 + 45 * i));
  }
  Texture* damaged = cache.addImage("damaged.png");
  ASSERT_NE(damaged, nullptr);  // its header is good
  gl->run(scene);
  // Asking the scene to run brought every picture in, the damaged one logged.
  EXPECT_EQ(cache.getPendingCount(), 0u);
  for (Texture* t : textures) EXPECT_FALSE(t->isPending());
  EXPECT_TRUE(log.has({"cannot decode image damaged.png"})) << log.all();
  const unsigned before = gl->getRenderer()->getStats().textureUploads;
  gl->step();
  // The frame itself uploaded nothing.
  EXPECT_EQ(gl->getRenderer()->getLastFrameStats().textureUploads, before);
  for (int i = 0; i < 6; ++i) expectDrawn(i, 24 + 45 * i);
}

// While the uploads wait for the decoders, the GL thread is given other work: not under the
// queue's lock (the work may ask the cache), never again once it has said it has none, and the
// pictures arrive as without it.
TEST_F(OwnPictureTest, TheWaitForTheDecodersGoesToOtherWork) {
  TextureCache& cache = TextureCache::instance();
  int calls = 0, afterNone = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    cache.removeAll();
    std::vector<Texture*> textures;
    for (int i = 0; i < 6; ++i) textures.push_back(cache.addImage(name(i)));
    bool none = false;
    int mine = 0;
    auto idle = [&] {
      if (none) ++afterNone;
      EXPECT_GT(cache.getPendingCount(), 0u) << "only while something is on its way";
      // A little work each time; the last rounds have none after the first.
      std::this_thread::sleep_for(std::chrono::microseconds(round < 2 ? 200 : 20));
      none = ++mine >= (round < 2 ? 1000 : 1);
      return !none;
    };
    EXPECT_EQ(cache.settlePending(idle), 6);
    calls += mine;
    EXPECT_EQ(cache.getPendingCount(), 0u);
    Node* root = Node::create();
    for (int i = 0; i < 6; ++i) root->addChild(placed(textures[i], 24 + 45 * i));
    gl->draw(root);
    for (int i = 0; i < 6; ++i) expectDrawn(i, 24 + 45 * i);
  }
  EXPECT_GT(calls, 0) << "six pictures on their way leave the GL thread waiting";
  EXPECT_EQ(afterNone, 0);
}

TEST_F(OwnPictureTest, DroppingEverythingMidDecodeIsClean) {
  TextureCache& cache = TextureCache::instance();
  for (int round = 0; round < 3; ++round) {
    RefPtr<Texture> held;
    for (int i = 0; i < 6; ++i) {
      Texture* t = cache.addImage(name(i));
      ASSERT_NE(t, nullptr);
      if (i == 5) held = t;
    }
    cache.removeAll();
    EXPECT_EQ(cache.getPendingCount(), 0u);
    // A texture someone still holds stays usable, only empty.
    EXPECT_FALSE(held->isPending());
    EXPECT_EQ(held->getPixelsWide(), kSize);
  }
  // And the cache works on afterwards.
  Node* root = Node::create();
  root->addChild(placed(cache.addImage(name(2)), 60));
  gl->draw(root);
  expectDrawn(2, 60);
}

// A picture larger than a band of rows: it arrives band by band, each band in its place and the
// right way up, and never more than a few bands of it wait decoded beside the GL texture. Only
// the first half of its pixel data, and it shows nothing (not the rows before the damage), with
// a line that says so.
TEST_F(OwnPictureTest, ALargePictureArrivesBandByBandInPlace) {
  const int w = 600, h = 1800;
  // Rows in pairs (drawn at half size, nearest filtering reads one of each pair).
  auto colourOf = [](int row) {
    const int pair = row / 2;
    return Color4B((uint8_t)(pair & 255), (uint8_t)((pair >> 8) * 64 + 30), 90, 255);
  };
  std::vector<uint8_t> px((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color4B c = colourOf(y);
      uint8_t* p = &px[((size_t)y * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  ASSERT_TRUE(Image::save(own + "tall.png", px.data(), w, h));
  std::ifstream in(own + "tall.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The same file with only the first half of its pixel data, then its end.
  const size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + idat - 4;
  const uint32_t n = (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string s;
    const std::string body = type + data;
    const uint32_t crc =
        (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size());
    for (uint32_t v : {(uint32_t)data.size(), crc}) {
      if (v == crc) s += body;
      for (int shift = 24; shift >= 0; shift -= 8) s += (char)((v >> shift) & 0xff);
    }
    return s;
  };
  std::ofstream(own + "half.png", std::ios::binary)
      << bytes.substr(0, idat - 4) + chunk("IDAT", bytes.substr(idat + 4, n / 2)) +
             chunk("IEND", "");

  TextureCache& cache = TextureCache::instance();
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "half.png" : "tall.png");
    LogCapture log;
    cache.takeDecodedPeak();
    Texture* t = cache.addImage(damaged ? "half.png" : "tall.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.settlePending(), 1);
    EXPECT_LT(cache.takeDecodedPeak(), (size_t)w * h * 4 / 2) << "no whole decoded copy";
    EXPECT_EQ(log.has({"cannot decode image half.png"}), damaged) << log.all();
    t->setAntiAlias(false);
    Sprite* s = Sprite::createWithTexture(t);
    s->setBlendFunc(BlendFunc::DISABLE);
    s->setScale(0.5f);
    s->setPosition(160, 240);
    Node* root = Node::create();
    root->addChild(s);
    gl->draw(root);
    // 300 x 900 pixels from x 170 and y 30 (bottom up); the file's first row on top.
    int wrong = 0;
    for (int py = 31; py < 929; ++py) {
      // Drawn replacing the frame: an empty picture leaves nothing, not even the black.
      const Color4B want = damaged ? Color4B(0, 0, 0, 0) : colourOf((929 - py) * 2);
      for (int col : {180, 460}) wrong += !near(gl->pixel(col, py), want, 0);
    }
    EXPECT_EQ(wrong, 0) << "bottom " << str(gl->pixel(180, 31)) << " top "
                        << str(gl->pixel(180, 928));
  }
}

// A trimmed picture: only its part that holds anything lies on the sheet, ringed here by a
// colour that must never show. Drawn flipped, turned, or through a rectangle that cuts the part
// or misses it, it shows exactly what the whole picture shows from its own file.
TEST_F(SheetTest, ATrimmedPictureDrawsAsTheWholePicture) {
  const std::string dir = gl->tempDir() + "/trimmed/";
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  const int W = 20, H = 16, left = 3, top = 2, pw = 10, ph = 10;
  // The whole picture: clear, with a block of distinct colours inside the part's clear ring.
  auto wholeAt = [&](int x, int y) {
    const bool shows = x > left && x < left + pw - 1 && y > top && y < top + ph - 1;
    return shows ? Color4B((uint8_t)(x * 12), (uint8_t)(y * 15), (uint8_t)(90 + x * y), 255)
                 : Color4B(0, 0, 0, 0);
  };
  std::vector<uint8_t> whole((size_t)W * H * 4), sheet(24 * 20 * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Color4B c = wholeAt(x, y);
      uint8_t* p = &whole[((size_t)y * W + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inPart = x >= 6 && x < 6 + pw && y >= 5 && y < 5 + ph;
      const Color4B c = inPart ? wholeAt(x - 6 + left, y - 5 + top) : Color4B(255, 0, 255, 255);
      uint8_t* p = &sheet[((size_t)y * 24 + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  ASSERT_TRUE(Image::save(dir + "sheet-t-0.png", sheet.data(), 24, 20));
  ASSERT_TRUE(Image::save(dir + "t.png", whole.data(), W, H));
  ASSERT_TRUE(Image::save(dir + "whole.png", whole.data(), W, H));
  std::ofstream(dir + "sheets.atlas")
      << "sheet\tsheet-t-0.png\tt\t0\t24\t20\t-1\t-1\n"
      << "picture\tt.png\tsheet-t-0.png\t6\t5\t10\t10\t3\t2\t20\t16\n";
  FileSystem::instance().setSearchPaths({dir});
  TextureCache& cache = TextureCache::instance();
  cache.removeAll();
  Texture* trimmed = cache.addImage("t.png");
  Texture* own = cache.addImage("whole.png");
  ASSERT_NE(trimmed, nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(trimmed->getSheet(), nullptr);
  EXPECT_EQ(trimmed->getPixelsWide(), W);
  EXPECT_EQ(trimmed->getPixelsHigh(), H);
  cache.settlePending();
  trimmed->getSheet()->setAntiAlias(false);
  own->setAntiAlias(false);

  struct Case {
    const char* what;
    bool flipX, flipY;
    float rotation;
    Rect rect;  // in points; empty for the whole picture
  } cases[] = {
      {"as it is", false, false, 0, Rect::ZERO},
      {"flipped across", true, false, 0, Rect::ZERO},
      {"flipped up", false, true, 0, Rect::ZERO},
      {"turned a quarter, both flips", true, true, 90, Rect::ZERO},
      {"a rectangle cutting the part", false, false, 0, Rect(1, 1, 4, 5)},
      {"the same flipped", true, true, 0, Rect(1, 1, 4, 5)},
      {"a rectangle in the clear", false, false, 0, Rect(0, 0, 2, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* root = Node::create();
    for (Texture* t : {trimmed, own}) {
      Sprite* s = Sprite::createWithTexture(t, c.rect);
      s->setFlippedX(c.flipX);
      s->setFlippedY(c.flipY);
      s->setRotation(c.rotation);
      s->setScale(4);
      s->setPosition(t == trimmed ? 80 : 240, 200);
      root->addChild(s);
    }
    gl->draw(root, Color4F(0.2f, 0.3f, 0.4f, 1));
    int differ = 0, lit = 0;
    for (int y = 200 * 2 - 50; y < 200 * 2 + 50; ++y)
      for (int x = 80 * 2 - 50; x < 80 * 2 + 50; ++x) {
        const Color4B a = gl->pixel(x, y), b = gl->pixel(x + 320, y);
        differ += !near(a, b, 0);
        lit += a.r != 51;
      }
    EXPECT_EQ(differ, 0);
    if (c.rect.size.width == 2)
      EXPECT_EQ(lit, 0) << "nothing of the picture in that rectangle";
    else
      EXPECT_GT(lit, 0);
  }
}
