// The play scene's rounds: the start, the answers, the level table, the switch and the timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "TuberFixture.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"

using namespace engine;

TEST_F(TuberPlay, TheRunStartsOnceAndOpensTheAnswersWhileTheSecondVegetableFliesIn) {
  open();
  ASSERT_EQ(game->getState(), TuberGame::kWaiting);
  Sprite* first = game->getCurrentTuber();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(game->getPreviousTuber(), nullptr);
  EXPECT_FALSE(game->getYesButton()->isVisible());

  // Two quick taps: one start.
  stage->tap(Vec2(160, 300));
  stage->step();
  stage->tap(Vec2(100, 200));
  stage->step();
  EXPECT_EQ(game->getState(), TuberGame::kShowing);
  EXPECT_EQ(stage->effectCount("ready.mp3"), 1);

  // The answers open 1.8 s after the touch, not before.
  stage->advance(1.7);
  EXPECT_EQ(game->getState(), TuberGame::kShowing);
  EXPECT_FALSE(game->getTimer()->isVisible());
  stage->advance(0.1);
  ASSERT_EQ(game->getState(), TuberGame::kAnswering);
  EXPECT_EQ(game->getPreviousTuber(), first);
  EXPECT_TRUE(game->getTimer()->isVisible());
  EXPECT_TRUE(game->getYesButton()->isVisible());
  bool clockLoops = false;
  for (const AudioCall& c : stage->audio().callsOf(AudioCall::Op::PlayEffect))
    if (c.file == "clock.mp3") clockLoops = c.loop;
  EXPECT_TRUE(clockLoops);

  // The second vegetable is still on its way, yet the timer counts.
  const float restX = stage->runningScene()->getContentSize().width / 2;
  EXPECT_GT(game->getCurrentTuber()->getPositionX(), restX + 1);
  stage->step(6);
  EXPECT_GT(game->getElapsed(), 0.05f);
  EXPECT_LT(game->getTimer()->getPercentage(), 100.0f);
}

TEST_F(TuberPlay, RightAnswersClimbTheLevelTableAndStayOnItsLastRow) {
  open();
  startRun();
  struct Row {
    int score;
    int level;
    float fly;
    float limit;
  };
  // After the answer that makes the score: the row the next vegetable uses.
  const Row rows[] = {{1, 1, 0.55f, 2.7f},  {2, 1, 0.55f, 2.7f}, {3, 2, 0.5f, 2.5f},
                      {4, 2, 0.5f, 2.5f},   {5, 3, 0.45f, 2.2f}, {7, 4, 0.4f, 2.0f},
                      {9, 5, 0.35f, 1.5f},  {12, 6, 0.3f, 1.3f}, {15, 7, 0.25f, 1.2f},
                      {19, 7, 0.25f, 1.2f}, {20, 8, 0.2f, 1.0f}, {25, 8, 0.2f, 1.0f},
                      {31, 8, 0.2f, 1.0f}};
  EXPECT_FLOAT_EQ(game->getTimeLimit(), 3.0f);
  for (const Row& row : rows) {
    while (game->getScore() < row.score) {
      waitForAnswers();
      answer(true);
      ASSERT_NE(game->getState(), TuberGame::kOver) << "at score " << game->getScore();
    }
    EXPECT_EQ(game->getLevelIndex(), row.level) << "score " << row.score;
    EXPECT_FLOAT_EQ(game->getTimeLimit(), row.limit) << "score " << row.score;
    EXPECT_FLOAT_EQ(game->getLevelInfos()[row.level].flyingDuration, row.fly);
    EXPECT_TRUE(stage->loggedLine(formatString("currentLevelIndex %d,score req", row.level)));
  }
}

TEST_F(TuberPlay, AnswersAreJudgedAgainstTheVegetableBefore) {
  struct Case {
    bool sameVegetable;
    bool tapYes;
    bool scores;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "same " << c.sameVegetable << " yes " << c.tapYes);
    open();
    startRun();
    Sprite* prev = game->getPreviousTuber();
    const int prevTag = prev->getTag();
    game->getCurrentTuber()->setTag(c.sameVegetable ? prevTag : (prevTag + 1) % 10);
    Button* tapped = c.tapYes ? game->getYesButton() : game->getNoButton();
    stage->tapNode(tapped);
    stage->step();
    EXPECT_EQ(game->getScore(), c.scores ? 1 : 0);
    EXPECT_EQ(game->getState(), c.scores ? TuberGame::kShowing : TuberGame::kOver);
    EXPECT_EQ(stage->effectCount(c.scores ? "button_yes.mp3" : "button_no.mp3"), 1);
    // A tick fades off 0.3 s later; a cross stays.
    ASSERT_NE(tapped->getChildByTag(TuberGame::kMarkTag), nullptr);
    stage->advance(0.35);
    EXPECT_EQ(tapped->getChildByTag(TuberGame::kMarkTag) != nullptr, !c.scores);
    // Taps outside the answering state change nothing.
    const int score = game->getScore();
    if (!c.scores) {
      stage->tapNode(game->getYesButton());
      stage->tapNode(game->getNoButton());
      stage->step();
      EXPECT_EQ(game->getScore(), score);
      EXPECT_EQ(stage->effectCount("gameover.mp3"), 1);
    }
  }
}

TEST_F(TuberPlay, AnAnswerDuringAFlyInWaitsForTheNextVegetableToArrive) {
  // The first question is live while the second vegetable flies in; a right answer then must
  // not let that vegetable's arrival reopen the answers under the third one.
  open();
  startRun();
  answer(true);
  ASSERT_EQ(game->getScore(), 1);
  Sprite* flying = game->getCurrentTuber();
  const float restX = stage->runningScene()->getContentSize().width / 2;
  int frames = 0;
  while (game->getState() != TuberGame::kAnswering && frames < 120) {
    EXPECT_GT(flying->getPositionX(), restX + 0.01f) << "answers open before it arrived";
    EXPECT_FLOAT_EQ(game->getTimer()->getPercentage(), 100.0f);
    stage->step();
    ++frames;
  }
  EXPECT_EQ(game->getState(), TuberGame::kAnswering);
  EXPECT_NEAR(flying->getPositionX(), restX, 0.01f);
  // Flight of row 1 is 0.55 s.
  EXPECT_NEAR(frames / 60.0, 0.55, 0.05);
}

TEST_F(TuberPlay, AboutFiftyFivePercentOfNewVegetablesMatchThePreviousOne) {
  open();
  int matches = 0;
  const int switches = 4000;
  for (int i = 0; i < switches; ++i) {
    game->changeTubers();
    const int tag = game->getCurrentTuber()->getTag();
    ASSERT_GE(tag, 0);
    ASSERT_LT(tag, TuberGame::kTuberCount);
    matches += tag == game->getPreviousTuber()->getTag();
  }
  EXPECT_NEAR(matches / double(switches), 0.55, 0.025);
}

TEST_F(TuberPlay, NoAnswerInTimeEndsTheRunOnce) {
  open();
  startRun();
  // Row 0: 3.0 s to answer.
  stage->advance(2.9);
  EXPECT_EQ(game->getState(), TuberGame::kAnswering);
  EXPECT_NEAR(game->getTimer()->getPercentage(), 100 * (1 - 2.9 / 3.0), 2.0);
  stage->advance(0.1);
  ASSERT_EQ(game->getState(), TuberGame::kTimedOut);
  EXPECT_FLOAT_EQ(game->getTimer()->getPercentage(), 0.0f);
  EXPECT_EQ(stage->effectCount("timeup.mp3"), 1);
  // Answers are closed while "TIME OUT" grows; the run ends 0.8 s later.
  stage->tapNode(game->getYesButton());
  stage->advance(0.7);
  EXPECT_EQ(game->getState(), TuberGame::kTimedOut);
  EXPECT_EQ(game->getScore(), 0);
  stage->advance(0.15);
  EXPECT_EQ(game->getState(), TuberGame::kOver);
  EXPECT_EQ(stage->effectCount("gameover.mp3"), 1);
  EXPECT_NE(game->getResultPanel(), nullptr);
  // gameOver a second time does nothing.
  game->gameOver();
  EXPECT_EQ(stage->effectCount("gameover.mp3"), 1);
}

// The answers' marks are made with the scene, as many ticks as the shortest flight lets show at
// once: a right answer makes only the next vegetable, however fast they come, and a wrong one
// makes no node. The ticks still leave 0.3 s after their answer.
TEST_F(TuberPlay, AnswersShowTheMarksMadeWithTheSceneAtAnyPace) {
  open();
  startRun();
  auto marksShown = [this] {
    int n = 0;
    for (Button* b : {game->getYesButton(), game->getNoButton()})
      for (Node* child : b->getChildren()) n += child->getTag() == TuberGame::kMarkTag;
    return n;
  };
  int most = 0;
  while (game->getScore() < 40) {
    waitForAnswers();
    const uint64_t nodes = Node::getMadeCount();
    answer(true);
    ASSERT_EQ(game->getState(), TuberGame::kShowing) << "at score " << game->getScore();
    EXPECT_EQ(Node::getMadeCount() - nodes, 1u)
        << "nodes made by the answer at score " << game->getScore();
    most = std::max(most, marksShown());
  }
  EXPECT_FLOAT_EQ(game->getLevelInfos()[game->getLevelIndex()].flyingDuration, 0.2f);
  EXPECT_EQ(most, 2) << "two ticks at once at the shortest flight";
  stage->advance(0.35);
  EXPECT_EQ(marksShown(), 0);
  waitForAnswers();
  Button* wrong = wrongButton();
  const uint64_t nodes = Node::getMadeCount();
  answer(false);
  EXPECT_EQ(Node::getMadeCount() - nodes, 0u) << "nodes made by the wrong answer";
  EXPECT_NE(wrong->getChildByTag(TuberGame::kMarkTag), nullptr);
}
