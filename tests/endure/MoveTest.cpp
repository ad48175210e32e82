// Moving the figure by taps, the figure and face following their column, and the start of play.
#include "EndureFixture.h"
#include "Shared/Messages.h"
#include "Shared/VisibleArea.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using namespace endure_test;

namespace {

class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    game = startGame(stage);
    ASSERT_NE(game, nullptr);
  }
  EndureStage stage;
  EndureGame* game = nullptr;
};

TEST_F(MoveTest, TapsMoveOneColumnAndWrap) {
  const float cx = VisibleArea::center().x;
  struct Case {
    int from;
    float x;
    int to;
    float scaleX;
  } cases[] = {{0, cx, 7, -1}, {7, cx + 1, 0, 1}, {3, 0, 2, -1}, {3, 319, 4, 1}, {5, cx, 4, -1}};
  for (const Case& c : cases) {
    moveTo(game, c.from);
    ASSERT_EQ(game->getPlayerIndex(), c.from);
    stage.audio().clearCalls();
    stage.tap(Vec2(c.x, 200));
    stage.step();
    EXPECT_EQ(game->getPlayerIndex(), c.to) << "from " << c.from << " at x " << c.x;
    EXPECT_EQ(game->getRobber()->getScaleX(), c.scaleX);
    EXPECT_EQ(stage.audio().effectFiles(), std::vector<std::string>{"walk.mp3"});

    // The figure stands on its floor block; the face follows a frame behind.
    stage.step(30);
    EndureBlock* floor = game->getLowerBlocks()[static_cast<size_t>(c.to)].get();
    EXPECT_EQ(game->getStandingBlock(), floor);
    const Vec2 at = game->getRobber()->getPosition();
    EXPECT_EQ(at, Vec2(floor->getOriginalPos().x + 20, floor->getPositionY() + 20));
    EXPECT_EQ(game->getFace()->getPosition(), at + Vec2(20, 20));
  }
}

TEST_F(MoveTest, FaceSwapsOnlyWhenItsStateChanges) {
  Sprite* face = game->getFace();
  Texture* calm = TextureCache::instance().addImage("ms_face_01.png");
  Texture* happy = TextureCache::instance().addImage("ms_face_05.png");
  Texture* tight = TextureCache::instance().addImage("ms_face_03.png");
  Texture* scared = TextureCache::instance().addImage("ms_robbers_01.png");
  Texture* standing = TextureCache::instance().addImage("ms_robbers.png");
  ASSERT_TRUE(calm && happy && tight && scared && standing);
  EXPECT_EQ(face->getTexture(), calm);

  // The state it already shows: nothing is swapped, whatever the sprite holds.
  face->setTexture(happy);
  game->setFaceState(0);
  stage.step();
  EXPECT_EQ(face->getTexture(), happy);

  game->setFaceState(2);
  stage.step();
  EXPECT_EQ(face->getTexture(), tight);
  EXPECT_EQ(face->getTag(), 2);
  EXPECT_EQ(game->getRobber()->getTexture(), scared);
  game->setFaceState(4);
  stage.step();
  EXPECT_EQ(face->getTexture(), happy);
  EXPECT_EQ(game->getRobber()->getTexture(), standing);
}

TEST_F(MoveTest, StartRunsOnceAndFadesTheHomeControls) {
  EXPECT_FALSE(game->isStarted());
  EXPECT_TRUE(game->isInputEnabled());
  EXPECT_EQ(game->getLevelLabel()->getOpacity(), 0);
  EXPECT_EQ(game->getLeftArrow()->getOpacity(), 0);
  EXPECT_EQ(game->getLeftArrow()->getScaleX(), -1);
  // Before play the ceilings tremble; the floors have risen to their tops.
  stage.step(30);
  for (const auto& floor : game->getLowerBlocks())
    EXPECT_EQ(floor->getPosition(), floor->getOriginalPos());
  for (const auto& ceiling : game->getUpperBlocks())
    EXPECT_EQ(ceiling->getNumberOfRunningActions(), 1u);

  // A tap on the more-games button before play is the button's, not a move.
  const int before = game->getPlayerIndex();
  stage.clearSent();
  stage.tap(worldOf(game->getMoreAppsButton()));
  stage.step();
  EXPECT_EQ(stage.sent(), std::vector<std::string>{envelope(Messages::kMoreApps)});
  EXPECT_EQ(game->getPlayerIndex(), before);

  const Vec2 play = worldOf(game->getPlayButton());
  stage.tap(play);
  stage.step();
  ASSERT_TRUE(game->isStarted());
  stage.tap(play);  // during the fade
  stage.step();
  EXPECT_EQ(game->getWorld()->getNumberOfRunningActions(), 1u);
  for (const auto& ceiling : game->getUpperBlocks()) {
    EXPECT_EQ(ceiling->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(ceiling->getPosition(), ceiling->getOriginalPos());
  }

  stage.step(seconds(0.4));
  EXPECT_EQ(game->getPlayButton()->getParent(), nullptr);
  EXPECT_EQ(game->getLevelLabel()->getOpacity(), 255);
  EXPECT_EQ(game->getRightArrow()->getOpacity(), 255);
  ASSERT_EQ(game->getHomeLayer()->getChildrenCount(), 6u);
  for (Node* child : game->getHomeLayer()->getChildren()) {
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->getOpacity(), 0);
  }

  // The faded controls stay where they were and still take their taps, not the figure's.
  struct Tap {
    Button* button;
    std::string sent;
  } taps[] = {{game->getMoreAppsButton(), envelope(Messages::kMoreApps)},
              {game->getFollowButton(), envelope(Messages::kOpenFacebook)}};
  for (const Tap& t : taps) {
    stage.clearSent();
    stage.audio().clearCalls();
    const int column = game->getPlayerIndex();
    stage.tap(worldOf(t.button));
    stage.step();
    EXPECT_EQ(stage.sent(), std::vector<std::string>{t.sent});
    EXPECT_EQ(game->getPlayerIndex(), column);
    EXPECT_TRUE(stage.audio().effectFiles().empty());
  }
  // Away from them a tap still moves the figure.
  stage.clearSent();
  const int column = game->getPlayerIndex();
  stage.tap(Vec2(100, 200));
  stage.step();
  EXPECT_TRUE(stage.sent().empty());
  EXPECT_EQ(game->getPlayerIndex(), column == 0 ? 7 : column - 1);

  // The first crush comes 0.8 s after the start.
  EXPECT_EQ(game->getLastCrushMode(), -1);
  stage.step(seconds(0.5));
  EXPECT_NE(game->getLastCrushMode(), -1);
  EXPECT_EQ(game->getFaceState(), 1);
}

}  // namespace
