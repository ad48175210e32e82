// Tightrope's pictures under other/ lie on its sheets: each draws exactly as its own file does,
// and the scene has every path picture loaded before play, so play uploads nothing.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TightropeGame.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

using namespace engine;

TEST_F(TightropeGame, PicturesUnderOtherDrawFromTheSheetAsFromTheirOwnFiles) {
  start(false);
  stage->step();
  TextureCache& cache = TextureCache::instance();
  Renderer* r = Renderer::instance();
  ASSERT_NE(r, nullptr);
  Scene* scene = stage->runningScene();
  // The game's own layer stays out of the way: only the probe sprite is drawn.
  game->setVisible(false);
  for (const char* name : {"other/path0.png", "other/path7.png", "other/path23.png",
                           "other/TouchPad.png", "other/player_green_dot.png"}) {
    SCOPED_TRACE(name);
    Texture* packed = cache.addImage(name);
    ASSERT_NE(packed, nullptr);
    EXPECT_NE(packed->getSheet(), nullptr);
    // The file alone, by its full path: decoded on its own, not from the sheet.
    const std::string file = FileSystem::instance().fullPathFor(name);
    Texture* loose = cache.addImage(file);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getSheet(), nullptr);
    EXPECT_EQ(loose->getPixelsWide(), packed->getPixelsWide());
    EXPECT_EQ(loose->getPixelsHigh(), packed->getPixelsHigh());

    // Nearest sampling reads the very texels: the same pixels exactly. Linear sampling differs
    // by the rasterizer's rounding of the coordinates on a larger texture, at most 1.
    for (bool linear : {false, true}) {
      SCOPED_TRACE(linear ? "linear" : "nearest");
      packed->setAntiAlias(linear);
      loose->setAntiAlias(linear);
      std::vector<uint8_t> frames[2];
      for (int i = 0; i < 2; ++i) {
        Sprite* s = Sprite::createWithTexture(i == 0 ? packed : loose);
        s->setPosition(160, 284);
        scene->addChild(s, 100);
        stage->step();
        frames[i] = r->readFrame();
        s->removeFromParent();
      }
      ASSERT_EQ(frames[0].size(), frames[1].size());
      size_t differing = 0, lit = 0;
      int worst = 0;
      for (size_t i = 0; i < frames[0].size(); ++i) {
        const int d = std::abs(int(frames[0][i]) - int(frames[1][i]));
        differing += d != 0;
        worst = std::max(worst, d);
        lit += frames[1][i] != 0;
      }
      EXPECT_GT(lit, 1000u);  // the picture is on screen
      if (linear)
        EXPECT_LE(worst, 1);
      else
        EXPECT_EQ(differing, 0u) << "largest difference " << worst;
    }
  }
}

TEST_F(TightropeGame, PlayUploadsNothingOnceTheSceneRuns) {
  start();  // the straight path: the run lasts
  stage->step();
  stage->down(onPad(160));
  unsigned uploads = 0;
  std::vector<std::string> traced;
  Renderer::instance()->setUploadTrace([&](const std::string& key, int w, int h, size_t) {
    traced.push_back(formatString("%s %dx%d", key.c_str(), w, h));
  });
  // Ten seconds of play: segments of every kind come and go, and the score climbs.
  for (int i = 0; i < 600 && !game->isGameOver(); ++i) {
    stage->step();
    uploads += Renderer::instance()->getLastFrameStats().textureUploads;
  }
  Renderer::instance()->setUploadTrace(nullptr);
  EXPECT_FALSE(game->isGameOver());
  EXPECT_GT(game->getSegmentNumbers().size(), 8u);
  EXPECT_EQ(uploads, 0u) << (traced.empty() ? "" : traced.front());
}
