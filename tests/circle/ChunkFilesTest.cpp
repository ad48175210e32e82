// The published chunk files, read as the game reads them: every circle carries the parts its
// kind relies on, and every chunk starts with a circle the dot can sit on.
#include <gtest/gtest.h>

#include <string>

#include "Circle/CircleGame.h"
#include "Circle/CircleType4.h"
#include "Circle/CircleType5.h"
#include "Circle/GameCircle.h"
#include "CircleStage.h"
#include "Shared/GameArt.h"
#include "engine/draw/Sprite.h"

using namespace engine;

TEST(CircleChunkFiles, EveryChunkHoldsWellFormedCircles) {
  CircleStage stage;
  ASSERT_TRUE(stage.ok());
  stage.run(CircleGame::createScene());  // registers the loaders
  for (const char* file : CircleGame::kChunkFiles) {
    SCOPED_TRACE(file);
    RefPtr<Node> root = GameArt::tryScene(file);
    ASSERT_NE(root.get(), nullptr);
    EXPECT_GT(root->getContentSize().height, 0);
    ASSERT_GT(root->getChildrenCount(), 0u);
    auto* first = dynamic_cast<GameCircle*>(root->getChildAt(0));
    ASSERT_NE(first, nullptr) << "the dot starts on the first child";
    EXPECT_EQ(first->checkCollisionType(root->convertToWorldSpace(first->getPosition())),
              GameCircle::kLand);

    int circles = 0, pickups = 0;
    auto check = [&](GameCircle* c) {
      ++circles;
      EXPECT_NE(dynamic_cast<Sprite*>(c->getChildByTag(GameCircle::kRingTag)), nullptr);
      if (dynamic_cast<CircleType4*>(c)) {
        auto* ring = dynamic_cast<Sprite*>(c->getChildByTag(GameCircle::kPartTag));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getContentSize(), Size(126, 126));
      }
      if (dynamic_cast<CircleType5*>(c)) {
        EXPECT_NE(dynamic_cast<Sprite*>(c->getChildByTag(GameCircle::kPartTag)), nullptr);
        EXPECT_NE(dynamic_cast<Sprite*>(c->getChildByTag(GameCircle::kShooterTag)), nullptr);
      }
    };
    for (Node* child : root->getChildren()) {
      if (auto* c = dynamic_cast<GameCircle*>(child)) {
        check(c);
      } else if (child->getTag() == CircleGame::kPickupTag) {
        ++pickups;
        EXPECT_NE(dynamic_cast<Sprite*>(child), nullptr);
      } else {
        for (Node* inner : child->getChildren())
          if (auto* circle = dynamic_cast<GameCircle*>(inner)) check(circle);
      }
    }
    EXPECT_GE(circles, 3);
    EXPECT_GT(pickups, 0);
  }
}

// A run over the published chunks with a tap every half second: the dot dies, the panel comes
// once, and later taps reach nothing under its dimmer.
TEST(CircleChunkFiles, ARunOverThePublishedChunksEndsInOnePanel) {
  CircleStage stage;
  ASSERT_TRUE(stage.ok());
  stage.run(CircleGame::createScene());
  stage.step();
  auto* game = stage.top<CircleGame>();
  ASSERT_NE(game, nullptr);
  srand48(99);
  int frames = 0;
  for (; frames < 60 * 60 && !game->getResultPanel(); ++frames) {
    if (frames % 30 == 0) stage.tap(Vec2(300, 300));
    stage.step();
  }
  ASSERT_NE(game->getResultPanel(), nullptr) << "a minute of blind taps ends the run";
  EXPECT_TRUE(game->isDead());
  for (int i = 0; i < 10; ++i) {
    stage.tap(Vec2(300, 300));
    stage.advance(0.5f);
  }
  EXPECT_EQ(stage.sentNames(), std::vector<std::string>{"showFullScreenAds"});
  EXPECT_EQ(stage.top<CircleGame>(), game);
}
