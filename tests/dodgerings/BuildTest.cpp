// Building the layer and the scenery upkeep: what the first two passes make, how the stacks
// fill up one object a frame, where each object stands, which picture each tile shows, and
// when an object that has left the screen is dropped.
#include <cmath>

#include "DodgeGame.h"
#include "engine/draw/Sprite.h"

using namespace engine;

namespace {

Texture* textureOf(const std::string& file) {
  Sprite* s = Sprite::create(file);
  return s ? s->getTexture() : nullptr;
}

}  // namespace

TEST_F(DodgeGame, BuildingMakesTwoOfEachThenOneMoreAFrameUpToTheLimits) {
  start();
  const float top = 568;
  ASSERT_EQ(game->getTiles().size(), 2u);
  ASSERT_EQ(game->getLines().size(), 2u);
  ASSERT_EQ(game->getPatterns().size(), 2u);
  EXPECT_EQ(game->getTileCount(), 2);
  EXPECT_FLOAT_EQ(game->getSpeed(), -400);
  EXPECT_FALSE(game->isStarted() || game->isHolding() || game->isDead() || game->isPanelShown() ||
               game->isRestartAllowed());

  const Sprite* t0 = game->getTiles()[0].get();
  const Sprite* t1 = game->getTiles()[1].get();
  const float h = t0->getContentSize().height;
  EXPECT_EQ(t0->getPosition(), Vec2(160, h / 2));
  EXPECT_FLOAT_EQ(t1->getPositionY(), h / 2 + h / 2 + t1->getContentSize().height / 2 - 2);
  const Sprite* l0 = game->getLines()[0].get();
  EXPECT_EQ(l0->getPosition(), Vec2(160, 284));
  EXPECT_FLOAT_EQ(game->getLines()[1]->getPositionY(), 284 + l0->getContentSize().height - 2);
  EXPECT_EQ(game->getPatterns()[0]->getPosition(), Vec2(160, top + 100));
  EXPECT_FLOAT_EQ(game->getPatterns()[1]->getPositionY(), top + 100 + 470);
  for (const auto& p : game->getPatterns()) {
    EXPECT_FLOAT_EQ(p->getScale(), 1.6f);
    EXPECT_EQ(p->getContentSize(), Size(640, 640));
    EXPECT_EQ(p->getAnchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(p->getLocalZOrder(), 3);
  }

  // The dot and the heads-up items.
  EXPECT_EQ(dot(), Vec2(160, 284 - 100));
  EXPECT_FLOAT_EQ(game->getPlayer()->getScale(), 1.6f);
  EXPECT_EQ(game->getPlayer()->getGravity(), Vec2(0, 0));
  EXPECT_EQ(game->getScoreLabel()->getString(), "0");
  EXPECT_EQ(game->getScoreLabel()->getFontFile(), "robotaurci.ttf");
  EXPECT_FLOAT_EQ(game->getScoreLabel()->getFontSize(), 88);
  EXPECT_EQ(game->getScoreLabel()->getTextColor(), Color4B(200, 200, 200, 255));
  EXPECT_EQ(game->getScoreLabel()->getPosition(), Vec2(160, top - 58 - 58));
  int hud = 0;
  for (Node* child : game->getChildren()) hud += child->getTag() == DodgeRings::kHudTag;
  EXPECT_EQ(hud, 4);  // the dot, the score word, the score and the pause button's menu
  EXPECT_EQ(game->getPlayer()->getTag(), DodgeRings::kHudTag);
  EXPECT_EQ(game->getScoreLabel()->getTag(), DodgeRings::kHudTag);

  // One more of each a frame, never past 6 tiles, 3 lines and 7 patterns.
  size_t tiles = 2, lines = 2, patterns = 2;
  for (int frame = 1; frame <= 10; ++frame) {
    stage->step();
    tiles = std::min<size_t>(tiles + 1, 6);
    lines = std::min<size_t>(lines + 1, 3);
    patterns = std::min<size_t>(patterns + 1, 7);
    EXPECT_EQ(game->getTiles().size(), tiles) << "frame " << frame;
    EXPECT_EQ(game->getLines().size(), lines) << "frame " << frame;
    EXPECT_EQ(game->getPatterns().size(), patterns) << "frame " << frame;
  }
  for (size_t i = 1; i < game->getPatterns().size(); ++i)
    EXPECT_FLOAT_EQ(game->getPatterns()[i]->getPositionY(),
                    game->getPatterns()[i - 1]->getPositionY() + 470);

  // Released, nothing scrolls and nothing is dropped.
  const float tileY = game->getTiles()[0]->getPositionY();
  const float patternY = game->getPatterns()[0]->getPositionY();
  stage->step(120);
  EXPECT_EQ(game->getTiles().size(), 6u);
  EXPECT_FLOAT_EQ(game->getTiles()[0]->getPositionY(), tileY);
  EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), patternY);
  EXPECT_EQ(game->getTileCount(), 6);
}

TEST_F(DodgeGame, TilePicturesAlternateAlsoAcrossRemovals) {
  start();
  Texture* even = textureOf("dr_bg_01_1.png");
  Texture* odd = textureOf("dr_bg_01_2.png");
  ASSERT_NE(even, nullptr);
  ASSERT_NE(odd, even);
  hold(400);  // 2667 px: several tiles dropped and made again
  ASSERT_GT(game->getTileCount(), 12);
  const auto& tiles = game->getTiles();
  const int first = game->getTileCount() - static_cast<int>(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i)
    EXPECT_EQ(tiles[i]->getTexture(), (first + static_cast<int>(i)) % 2 == 0 ? even : odd) << i;
  // Still stacked with 2 px of overlap after the drops.
  for (size_t i = 1; i < tiles.size(); ++i)
    EXPECT_NEAR(tiles[i]->getPositionY() - tiles[i - 1]->getPositionY(),
                tiles[i - 1]->getContentSize().height - 2, 0.01);
  // Lines never scroll.
  EXPECT_EQ(game->getLines()[0]->getPosition(), Vec2(160, 284));
}

TEST_F(DodgeGame, AnObjectIsDroppedOnlyOnceItsCentreIsBelowMinusHalfItsHeight) {
  struct Case {
    float belowEdge;  // how far past minus half the height the centre stands
    bool dropped;
  } cases[] = {{0, false}, {0.5f, true}, {-10, false}, {300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.belowEdge);
    start();
    stage->step(8);                                  // full stacks
    RefPtr<Sprite> tile(game->getTiles()[0].get());  // kept to look at after a drop
    RefPtr<Node> pattern(game->getPatterns()[0].get());
    tile->setPositionY(-tile->getBoundingBox().size.height / 2 - c.belowEdge);
    pattern->setPositionY(-pattern->getBoundingBox().size.height / 2 - c.belowEdge);
    game->updateSceneObjects(0);
    EXPECT_EQ(game->getTiles()[0].get() != tile.get(), c.dropped);
    EXPECT_EQ(game->getPatterns()[0].get() != pattern.get(), c.dropped);
    EXPECT_EQ(tile->getParent() == nullptr, c.dropped);
    EXPECT_EQ(pattern->getParent() == nullptr, c.dropped);
  }
}

TEST_F(DodgeGame, WordsFollowTheLanguage) {
  struct Case {
    const char* lang;
    const char* score;
    const char* tap;
  } cases[] = {{"en", "dr_word_score.png", "dr_word_tap_to_start.png"},
               {"zh-Hans", "dr_word_score_cn.png", "dr_word_tap_to_start_cn.png"},
               {"ja", "dr_word_score.png", "dr_word_tap_to_start.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    start({""}, Platform::Android, c.lang);
    Sprite* word = nullptr;
    for (Node* child : game->getChildren())
      if (child->getTag() == DodgeRings::kHudTag && dynamic_cast<Sprite*>(child) &&
          !dynamic_cast<ParticleSystem*>(child))
        word = static_cast<Sprite*>(child);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getTexture(), textureOf(c.score));
    EXPECT_EQ(word->getPosition(), Vec2(160, 568 - 58));
    EXPECT_EQ(game->getTapToStart()->getTexture(), textureOf(c.tap));
  }
}

TEST_F(DodgeGame, TheTapToStartWordSlidesInOnScreenAndTheFirstTouchFadesItOut) {
  start();
  Sprite* word = game->getTapToStart();
  EXPECT_EQ(word->getOpacity(), 0);
  EXPECT_FLOAT_EQ(word->getPositionX(), 160 - 400);
  stage->step(20);
  EXPECT_EQ(word->getOpacity(), 255);
  EXPECT_FLOAT_EQ(word->getPositionX(), 160);
  // 200 below the dot would be under the screen's bottom edge; it stays in sight.
  const Rect box = word->getBoundingBox();
  EXPECT_GE(box.getMinY(), 0);
  EXPECT_LT(box.getMaxY(), dot().y);

  hold(1);
  EXPECT_TRUE(game->isStarted());
  EXPECT_TRUE(game->isHolding());
  stage->step(36);
  EXPECT_EQ(word->getOpacity(), 0);
}
