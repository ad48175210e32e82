// The Tightrope scene: its layout, the path segments, the pad's touches, the score, the two
// pixel probes with their five forgiven frames, the best score and the test button's messages.
#include <set>

#include "TightropeGame.h"
#include "engine/bridge/Bridge.h"
#include "engine/draw/Menu.h"
#include "engine/store/Settings.h"

using namespace engine;

TEST_F(TightropeGame, BuildsThePadTheDotTheBarsAndAPathRestingOnThePad) {
  struct Case {
    int stored;  // -1: none
    const char* best;
  } cases[] = {{-1, "BEST:0"}, {12, "BEST:12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    stage.reset();
    stage = std::make_unique<support::GameStage>("tightrope");
    if (c.stored >= 0) Settings::instance().setInt("best", c.stored);
    stage->run(TightropeMain::createScene());
    game = stage->top<TightropeMain>();
    ASSERT_NE(game, nullptr);
    Sprite* pad = game->getTouchPad();
    const float padH = pad->getContentSize().height;
    const float padTop = padH + 100;
    EXPECT_EQ(pad->getPosition(), Vec2(160, padH / 2 + 100));
    EXPECT_EQ(game->getDot()->getPosition(), Vec2(160, padTop + 200));
    EXPECT_FLOAT_EQ(game->getSpeed(), 300);
    EXPECT_EQ(game->getScoreLabel()->getString(), "0");
    EXPECT_FLOAT_EQ(game->getScoreLabel()->getFontSize(), 60);
    EXPECT_EQ(game->getScoreLabel()->getTextColor(), Color4B(255, 255, 255, 200));
    EXPECT_EQ(game->getBestLabel()->getString(), c.best);
    // The dot stands clear of the score bar on the shortest screen (480 points).
    EXPECT_LT(game->getDot()->getBoundingBox().getMaxY(), 480 - 100);
    const Vec2 button = game->getTestButton()->getParent()->convertToWorldSpace(
        game->getTestButton()->getPosition());
    EXPECT_EQ(button, Vec2(160 + 50, 284 + 50));
    EXPECT_EQ(game->getTestButton()->getParent()->getLocalZOrder(), 99);

    // The first step makes the first segment on the pad and one above it; then one a frame.
    EXPECT_TRUE(game->getPaths().empty());
    for (size_t frame = 1; frame <= 6; ++frame) {
      stage->step();
      EXPECT_EQ(game->getPaths().size(), std::min<size_t>(frame + 1, 5));
    }
    const auto& paths = game->getPaths();
    EXPECT_FLOAT_EQ(paths[0]->getPositionY() - paths[0]->getContentSize().height / 2, padTop);
    for (size_t i = 1; i < paths.size(); ++i) {
      EXPECT_FLOAT_EQ(paths[i]->getPositionY() - paths[i]->getContentSize().height / 2,
                      paths[i - 1]->getPositionY() + paths[i - 1]->getContentSize().height / 2);
      EXPECT_FLOAT_EQ(paths[i]->getPositionX(), 160);
    }
    // Nothing scrolls before the first touch.
    const float y = paths[0]->getPositionY();
    stage->step(30);
    EXPECT_FLOAT_EQ(game->getPaths()[0]->getPositionY(), y);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_FALSE(game->isGameOver());
  }
}

TEST_F(TightropeGame, OnlyTouchesThatBeginOnThePadMoveTheDotAndStartTheRun) {
  start();
  stage->step(2);
  const Vec2 home = game->getDot()->getPosition();
  // Off the pad: not claimed, so its moves do nothing either.
  stage->down(Vec2(100, 450));
  stage->step();
  stage->move(onPad(120));
  stage->step();
  EXPECT_EQ(game->getDot()->getPosition(), home);
  EXPECT_FALSE(game->isStarted());
  stage->up(onPad(120));
  stage->step();

  // On the pad: the dot follows sideways only, and stays when the finger leaves the pad.
  stage->down(onPad(150));
  stage->step();
  EXPECT_TRUE(game->isStarted());
  EXPECT_EQ(game->getDot()->getPosition(), Vec2(150, home.y));
  stage->move(onPad(170));
  stage->step();
  EXPECT_EQ(game->getDot()->getPosition(), Vec2(170, home.y));
  stage->move(Vec2(60, 450));
  stage->step();
  EXPECT_EQ(game->getDot()->getPosition(), Vec2(170, home.y));
}

TEST_F(TightropeGame, TheScoreCountsTenASecondFromTheFirstTouchAndThePathScrolls) {
  start();
  stage->step(60);
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_EQ(game->getScoreLabel()->getString(), "0");
  stage->down(onPad(160));
  stage->step();
  RefPtr<Sprite> first(game->getPaths()[0].get());
  const int before = game->getScore();
  stage->step(120);
  EXPECT_FALSE(game->isGameOver());
  EXPECT_NEAR(game->getScore() - before, 20, 1);
  EXPECT_EQ(game->getScoreLabel()->getString(), std::to_string(game->getScore()));
  // 300 points a second, segments dropped below the screen and made again above.
  EXPECT_LE(game->getPaths().size(), 5u);
  EXPECT_GT(game->getSegmentNumbers().size(), 5u);
  EXPECT_EQ(first->getParent(), nullptr);  // 480 points up at most: gone after 1.6 s
  EXPECT_EQ(game->getSegmentNumbers()[0], 0);
  for (size_t i = 1; i < game->getSegmentNumbers().size(); ++i) {
    EXPECT_GE(game->getSegmentNumbers()[i], 1);
    EXPECT_LE(game->getSegmentNumbers()[i], 23);
  }
}

TEST_F(TightropeGame, FiveOffPathFramesAreForgivenTheSixthEndsTheRun) {
  struct Case {
    std::vector<int> offThenOn;  // runs of frames: off, on, off, ...
    bool over;
    int offFrames;
  } cases[] = {
      {{5}, false, 5}, {{6}, true, 6}, {{3, 1, 3}, false, 3}, {{5, 1, 5}, false, 5}, {{9}, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.offThenOn.size() << " runs, last " << c.offThenOn.back());
    start();
    stage->down(onPad(160));
    stage->step(3);
    ASSERT_EQ(game->getOffPathFrames(), 0);
    for (size_t i = 0; i < c.offThenOn.size(); ++i) {
      stage->move(onPad(i % 2 == 0 ? 40 : 160));  // x 40 is the white ground beside the path
      stage->step(c.offThenOn[i]);
    }
    EXPECT_EQ(game->isGameOver(), c.over);
    EXPECT_EQ(game->getOffPathFrames(), c.offFrames);
    EXPECT_EQ(game->getDot()->getColor(), c.over ? Color3B(255, 0, 0) : Color3B(255, 255, 255));
    if (c.over) {
      // Back on the path the dot shows white again, but the run stays over.
      const int score = game->getScore();
      stage->move(onPad(160));
      stage->step(2);
      EXPECT_EQ(game->getDot()->getColor(), Color3B(255, 255, 255));
      EXPECT_EQ(game->getOffPathFrames(), 0);
      stage->step(30);
      EXPECT_TRUE(game->isGameOver());
      EXPECT_EQ(game->getScore(), score);
    }
  }
}

TEST_F(TightropeGame, TheBestIsWrittenOnceAndOnlyWhenBeaten) {
  struct Case {
    int stored;  // -1: none
    int frames;  // on the path before leaving it
    bool beaten;
  } cases[] = {{-1, 60, true}, {3, 60, true}, {1000, 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << " " << c.frames);
    start();
    if (c.stored >= 0) Settings::instance().setInt("best", c.stored);
    stage->down(onPad(160));
    stage->step(c.frames);
    stage->move(onPad(40));
    stage->step(10);
    ASSERT_TRUE(game->isGameOver());
    const int score = game->getScore();
    EXPECT_EQ(Settings::instance().getInt("best", -1), c.beaten ? score : c.stored);
    // Lowering the stored best afterwards shows that the run writes it no more.
    Settings::instance().setInt("best", -5);
    stage->step(20);
    EXPECT_EQ(Settings::instance().getInt("best", 0), -5);
  }
}

TEST_F(TightropeGame, TheProbesRunBeforeTheFirstTouch) {
  start();
  stage->step(3);
  game->getDot()->setPositionX(40);  // beside the first segment, no touch
  stage->step(5);
  EXPECT_FALSE(game->isGameOver());
  stage->step(1);
  EXPECT_TRUE(game->isGameOver());
  EXPECT_EQ(game->getScore(), 0);
  EXPECT_FALSE(Settings::instance().has("best"));
}

TEST_F(TightropeGame, ProbesStandBesideTheDotAndReadNearWhiteAsOffThePath) {
  struct Place {
    Vec2 dot;
    float width;
    Vec2 left, right;
  } places[] = {{{160, 360}, 20, {149, 360}, {171, 365}},
                {{100.7f, 360.9f}, 20, {89, 360}, {111, 365}},
                {{160, 360}, 21, {148, 360}, {171, 365}}};
  for (const Place& p : places) {
    EXPECT_EQ(TightropeMain::leftProbe(p.dot, p.width), p.left);
    EXPECT_EQ(TightropeMain::rightProbe(p.dot, p.width), p.right);
  }
  struct Pixel {
    Color4B colour;
    bool off;
  } pixels[] = {{{255, 255, 255, 255}, true},  {{201, 201, 201, 255}, true},
                {{200, 255, 255, 255}, false}, {{255, 200, 255, 255}, false},
                {{255, 255, 200, 255}, false}, {{59, 74, 90, 255}, false}};
  for (const Pixel& p : pixels) EXPECT_EQ(TightropeMain::offPath(p.colour), p.off);
}

TEST_F(TightropeGame, TheTestButtonSendsPopWindowAndEachReplyGrowsIt) {
  start();
  stage->step(2);
  MenuItemImage* button = game->getTestButton();
  stage->tap(button->getParent()->convertToWorldSpace(button->getPosition()));
  stage->step();
  EXPECT_EQ(stage->sent(), (std::vector<std::string>{R"({"calling_method_name":"popWindow"})"}));
  EXPECT_TRUE(stage->loggedLine("hey"));
  EXPECT_FALSE(game->isStarted());

  const float scale = button->getScale();
  Bridge::instance().receive(R"({"calling_method_name":"callBackFromNative"})");
  stage->step(40);
  EXPECT_NEAR(button->getScale(), scale * 1.4f, 1e-4);
  Bridge::instance().receive(
      R"({"calling_method_name":"callBackFromNative","calling_method_params":{"a":"1"}})");
  stage->step(40);
  EXPECT_NEAR(button->getScale(), scale * 1.4f * 1.4f, 1e-4);

  // Gone with its layer: the group is removed and a late reply finds no handler.
  EXPECT_EQ(Bridge::instance().registrationCount(), 1u);
  stage->run(Scene::create());
  stage->step(2);
  game = nullptr;
  EXPECT_EQ(Bridge::instance().registrationCount(), 0u);
  Bridge::instance().receive(R"({"calling_method_name":"callBackFromNative"})");
  stage->step(2);
}

TEST_F(TightropeGame, MissingAssetsAreLoggedByNameAndTheSceneStillRuns) {
  stage = std::make_unique<support::GameStage>("tightrope");
  FileSystem::instance().setSearchPaths({stage->dataDir()});
  stage->run(TightropeMain::createScene());
  game = stage->top<TightropeMain>();
  ASSERT_NE(game, nullptr);
  stage->step(5);
  game->testButtonTapped(nullptr);
  stage->step(30);
  for (const char* name :
       {"other/TouchPad.png", "other/player_green_dot.png", "other/path0.png", "Icon-40.png"})
    EXPECT_TRUE(stage->loggedLine(name)) << name;
}

TEST_F(TightropeGame, ADrawThatRoundsUpToOneStillPicksAnExistingPathPicture) {
  start(false);
  stage->step();
  ASSERT_EQ(game->getPaths().size(), 2u);
  // With this seed the next value is 2147483590: as a float fraction it rounds to exactly 1, so
  // 23 times it, plus one, would ask for a 24th picture.
  srand48(34469077);
  game->updatePathsContainer();
  ASSERT_EQ(game->getPaths().size(), 3u);
  EXPECT_EQ(game->getSegmentNumbers().back(), 23);
  EXPECT_FALSE(stage->loggedLine("path24"));
  EXPECT_GT(game->getPaths().back()->getContentSize().height, 0);
}
