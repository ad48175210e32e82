// The Corsair play layer: the title and the intro or guide, steering, waves and rounds, hits,
// hearts and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "Corsair/CorsairMain.h"
#include "CorsairStage.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr float kCx = 160, kCy = 284;  // the centre of a 320 x 568 visible area

// A static piece (a sprite at a point of the 320 x 480 wave, whose (160, 240) is the centre).
std::string piece(bool coin, float x, float y) {
  return std::string("{\"kind\": \"sprite\", \"file\": \"") +
         (coin ? "cr_piece_coin.png" : "cr_shell.png") + "\", \"position\": [" + std::to_string(x) +
         ", " + std::to_string(y) + "]}";
}
std::string waveFile(const std::vector<std::string>& pieces, const std::string& timelines = "") {
  std::string kids;
  for (const std::string& p : pieces) kids += (kids.empty() ? "" : ", ") + p;
  return "{\"version\": 1, \"root\": {\"kind\": \"node\", \"contentSize\": [320, 480], "
         "\"children\": [" +
         kids + "]}" + (timelines.empty() ? "" : ", \"timelines\": " + timelines) + "}";
}

struct Corsair : ::testing::Test {
  std::unique_ptr<CorsairStage> stage;
  CorsairMain* game = nullptr;
  // A fresh stage with the ship index stored; nothing built yet.
  void open(int shipIndex = 0) {
    stage.reset();
    stage = std::make_unique<CorsairStage>();
    ASSERT_TRUE(stage->ok());
    Settings::instance().setInt("sIndex", shipIndex);
  }
  void start(int shipIndex = 0) {
    open(shipIndex);
    build();
  }
  void build() {
    stage->run(CorsairMain::createScene());
    game = stage->top<CorsairMain>();
    ASSERT_NE(game, nullptr);
    stage->step();
  }
  // Clears the title with "out" stored at n before the tap.
  void firstTap(int n) {
    Settings::instance().setInt("out", n);
    stage->tap(Vec2(kCx, 150));
    stage->step();
  }
  // A wave at rest (no timeline, turned back to 0) from a fixture file.
  Node* still(const std::string& name, const std::vector<std::string>& pieces) {
    stage->writeFile(name, waveFile(pieces));
    Node* w = game->startWave(name);
    w->setRotation(0);
    return w;
  }
  // The ship's place in a wave's own space while the pivot stands at 0.
  Vec2 shipInWave() const {
    const Vec2 s = game->shipWorldPosition();
    return Vec2(s.x, s.y - kCy + 240);
  }
  int effectsPlayed(const std::string& file) const {
    int n = 0;
    for (const AudioCall& call : stage->audio().callsOf(AudioCall::Op::PlayEffect))
      if (call.file == file) ++n;
    return n;
  }
};

}  // namespace

TEST_F(Corsair, BuildsTheEquippedShipAboveThePlanet) {
  struct Case {
    int index;
    float speedFactor;
    int hp;
    float maxSpeed;
    int hearts;
  } cases[] = {
      {0, 1.0f, 1, 90, 1},  {1, 1.5f, 3, 135, 3},
      {7, 1.0f, 1, 90, 1},   // not in the catalogue: the first ship sails
      {-2, 1.0f, 1, 90, 1},  // nor a negative index
      {2, 1.0f, 0, 90, 1},   // a ship without hearts still gets one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    open(c.index);
    stage->ships()[1].speedFactor = 1.5f;
    stage->ships()[1].hp = 3;
    stage->ships()[2].speedFactor = 1.0f;
    stage->ships()[2].hp = 0;
    build();
    EXPECT_FLOAT_EQ(game->getMaxSpeed(), c.maxSpeed);
    EXPECT_EQ(game->getHearts(), c.hearts);
    EXPECT_EQ(game->getHeartLabel()->getString(), "x" + std::to_string(c.hearts));
    EXPECT_EQ(game->getScoreLabel()->getString(), "0000");
    // 70 (the planet's half height) + 18 (the ship's) + 8 straight above the centre.
    const Vec2 at = game->shipWorldPosition();
    EXPECT_NEAR(at.x, kCx, 0.01f);
    EXPECT_NEAR(at.y, kCy + 96, 0.01f);
  }
}

TEST_F(Corsair, TheFirstTapPlaysTheIntroEveryTenthStartElseTheGuide) {
  struct Case {
    int out;
    bool intro;
    bool musicOn;
    double startsAfter;  // seconds from the tap to the rounds
  } cases[] = {
      {0, true, true, 8.2},  {1, false, true, 1.8},  {9, false, true, 1.8},
      {10, true, true, 8.2}, {20, true, false, 8.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    start();
    Settings::instance().setBool("musicOn", c.musicOn);
    firstTap(c.out);
    EXPECT_TRUE(game->isTitleDismissed());
    EXPECT_EQ(Settings::instance().getInt("out", -1), c.out + 1);
    EXPECT_EQ(game->getSettingsButton(), nullptr);
    EXPECT_EQ(effectsPlayed("start.mp3"), c.intro ? 1 : 0);
    EXPECT_FALSE(game->isTouching());  // the tap that clears the title never sails
    EXPECT_EQ(game->getSailingSoundId(), 0u);
    stage->advance(c.startsAfter - 0.1);
    EXPECT_FALSE(game->isStarted());
    stage->advance(0.2);
    EXPECT_TRUE(game->isStarted());
    EXPECT_TRUE(game->getStopButton()->isVisible());
    const auto music = stage->audio().callsOf(AudioCall::Op::PlayMusic);
    const bool plays = c.intro && c.musicOn;
    // The guide leaves the music alone; the intro silences it first.
    EXPECT_EQ(stage->audio().callsOf(AudioCall::Op::SetMusicVolume).empty(), !c.intro);
    ASSERT_EQ(music.size(), plays ? 1u : 0u);
    if (plays) {
      EXPECT_EQ(music[0].file, "bgm.mp3");
      EXPECT_FLOAT_EQ(stage->audio().getMusicVolume(), 0.3f);
    }
  }
}

TEST_F(Corsair, TheTouchedHalfSetsTheWayAndTheShipsFacing) {
  struct Case {
    float x;
    bool counterClockwise;
  } cases[] = {{10, true}, {kCx - 0.5f, true}, {kCx, false}, {310, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    open();
    stage->ships()[0].speedFactor = 1.5f;
    build();
    firstTap(1);
    stage->step(30);  // the turning step runs from the start: nothing turns before a touch
    EXPECT_FLOAT_EQ(game->getPivot()->getRotation(), 0);
    Touch touch(3, Vec2(c.x, 200));
    EXPECT_TRUE(game->onTouchBegan(&touch));
    EXPECT_FLOAT_EQ(game->getSpeed(), 101.25f);
    EXPECT_EQ(game->getDirection(), c.counterClockwise);
    EXPECT_FLOAT_EQ(game->getShip()->getScaleX(), c.counterClockwise ? 1 : -1);
    const unsigned sound = game->getSailingSoundId();
    ASSERT_NE(sound, 0u);
    EXPECT_TRUE(stage->audio().effectCall(sound)->loop);
    const float before = game->getPivot()->getRotation();
    game->touchingUpdate(0.5f);
    EXPECT_FLOAT_EQ(game->getPivot()->getRotation() - before,
                    c.counterClockwise ? -50.625f : 50.625f);
    EXPECT_FLOAT_EQ(game->getSpeed(), 101.25f + (135 - 101.25f) * 0.5f);
    game->onTouchEnded(&touch);
    EXPECT_EQ(stage->audio().effectState(sound), RecorderAudio::EffectState::Stopped);
    EXPECT_EQ(game->getSailingSoundId(), 0u);
  }
}

TEST_F(Corsair, ReleasedTheShipSlowsByFiveTimesItsSpeedPerSecond) {
  start();
  firstTap(1);
  stage->down(Vec2(40, 200), 1);
  stage->step();
  stage->up(Vec2(40, 200), 1);
  stage->step();
  EXPECT_FALSE(game->isTouching());
  game->setSpeed(60);
  game->touchingUpdate(1.0f / 60);
  EXPECT_FLOAT_EQ(game->getSpeed(), 55);
}

TEST_F(Corsair, OnlyTheLaterOfTwoFingersSteers) {
  start();
  firstTap(1);
  stage->down(Vec2(40, 200), 1);  // left
  stage->step();
  stage->down(Vec2(280, 200), 2);  // right, later
  stage->step();
  EXPECT_FALSE(game->getDirection());
  stage->up(Vec2(40, 200), 1);  // the earlier finger leaves
  stage->step();
  EXPECT_TRUE(game->isTouching());
  const float before = game->getPivot()->getRotation();
  stage->step(10);
  EXPECT_GT(game->getPivot()->getRotation(), before);  // still sailing clockwise
  stage->up(Vec2(280, 200), 2);
  stage->step();
  EXPECT_FALSE(game->isTouching());
}

TEST_F(Corsair, WavesDrawFromTheGoldListOnTheRightWaves) {
  struct Case {
    int round, wave;
    bool gold;
  } cases[] = {{0, 0, true},  {0, 1, false}, {0, 2, true}, {0, 6, true},  {0, 7, false},
               {1, 0, false}, {1, 2, false}, {2, 0, true}, {2, 1, false}, {13, 0, true}};
  for (const Case& c : cases) {
    const auto& list = CorsairMain::waveListFor(c.round, c.wave);
    EXPECT_EQ(&list == &CorsairMain::goldList, c.gold) << c.round << "/" << c.wave;
    if (!c.gold) {
      EXPECT_EQ(&list, &CorsairMain::waveLists[c.round % 11]);
    }
  }
  struct Factor {
    int round;
    float f;
  } factors[] = {{0, 1.0f}, {4, 1.0f}, {5, 1.1f}, {6, 1.2f}, {12, 1.8f}, {13, 1.8f}, {40, 1.8f}};
  for (const Factor& f : factors)
    EXPECT_FLOAT_EQ(CorsairMain::speedFactorForRound(f.round), f.f) << f.round;
}

TEST_F(Corsair, AWavesLifeSetsTheNextWavesDelay) {
  struct Case {
    const char* name;
    int round;
    std::string text;
    float life;
  } cases[] = {
      // farthest piece 240 px from the centre, flown at 80 px/s, then 1.7 s
      {"fx_far_noA.ccbi", 0, waveFile({piece(false, 160, 0), piece(false, 160, 140)}), 4.7f},
      {"fx_timeline.ccbi", 6,
       waveFile({"{\"kind\": \"sprite\", \"id\": \"a\", \"file\": \"cr_shell.png\", \"position\": "
                 "[160, 80]}"},
                "[{\"name\": \"Default Timeline\", \"duration\": 2, \"tracks\": [{\"node\": \"a\", "
                "\"property\": \"position\", \"keyframes\": [{\"time\": 0, \"value\": [160, 80]}, "
                "{\"time\": 2, \"value\": [160, 240]}]}]}]"),
       2 / 1.2f + 1},
      {"fx_empty.ccbi", 0, waveFile({}), 3.0f},  // nothing to live for: 3 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    game->setRound(c.round);
    stage->writeFile(c.name, c.text);
    Node* w = game->startWave(c.name);
    EXPECT_NEAR(game->getNextWaveDelay(), c.life / 2, 1e-4);
    EXPECT_EQ(std::fmod(w->getRotation(), 45.0f), 0.0f);
    stage->advance(c.life - 0.05);
    EXPECT_NE(w->getTag(), CorsairMain::kDeadWaveTag);
    stage->advance(0.1);
    EXPECT_EQ(w->getTag(), CorsairMain::kDeadWaveTag);
  }
}

TEST_F(Corsair, RoundsAreEightWavesAndBoxesComeFromTheSecondRound) {
  start();
  game->startGameRounds(0);
  std::vector<size_t> boxesAfter;
  int roundsSeen = 0;
  for (int tick = 0; tick < 400 && game->getRound() < 2; ++tick) {
    const int round = game->getRound();
    const int wave = game->getWave();
    const size_t boxes = game->getBoxes().size();
    game->updateCurrentGameSubRounds(1.0f);
    if (game->getWave() == wave + 1) {
      EXPECT_EQ(game->getBoxes().size(), boxes + (round > 0 ? 1 : 0)) << round << "/" << wave;
      EXPECT_LE(game->getWave(), 8);
    } else if (game->getRound() == round + 1) {
      EXPECT_EQ(wave, 8);
      EXPECT_EQ(game->getWave(), 0);
      ++roundsSeen;
    }
  }
  EXPECT_EQ(roundsSeen, 2);
  // A dead wave leaves the layer at the next tick, even one that brings no wave; the live stay.
  ASSERT_GE(game->getWaves().size(), 2u);
  RefPtr<Node> dead(game->getWaves().front());
  dead->setTag(CorsairMain::kDeadWaveTag);
  const std::vector<Node*> live(game->getWaves().begin() + 1, game->getWaves().end());
  game->updateCurrentGameSubRounds(0.0f);
  EXPECT_EQ(game->getWaves(), live);
  EXPECT_EQ(dead->getParent(), nullptr);
  for (Node* w : live) EXPECT_EQ(w->getParent(), game);
}

TEST_F(Corsair, ACoinAddsItsRoundsAwardAsItsCoinsLand) {
  struct Case {
    int round;
    int adds;
  } cases[] = {{0, 1}, {3, 4}, {4, 4}, {5, 6}, {9, 10}, {10, 10}, {25, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.round);
    start();
    game->setRound(c.round);
    Node* w = still("fx_coin.ccbi", {piece(true, shipInWave().x, shipInWave().y)});
    stage->step();
    EXPECT_EQ(w->getChildAt(0)->getTag(), CorsairMain::kSpentTag);
    EXPECT_FALSE(w->getChildAt(0)->isVisible());
    EXPECT_EQ(effectsPlayed("coin.mp3"), 1);
    EXPECT_EQ(game->getScore(), 0);  // not before the coins land
    stage->advance(3);
    EXPECT_EQ(game->getScore(), c.adds);
    EXPECT_EQ(game->getScoreLabel()->getString(), CorsairMain::paddedScore(c.adds));
    EXPECT_EQ(game->getHearts(), 1);
  }
}

TEST_F(Corsair, AnAwardShowsItsPointsAndFliesHalfAsManyCoins) {
  struct Case {
    int round;
    bool box;  // collected by the ship, else a caught coin
    const char* shown;
    size_t coins;
    int adds;
  } cases[] = {
      {0, false, "+1", 1, 1},  {4, false, "+5", 2, 4},   {10, false, "+11", 5, 10},
      {1, true, "+12", 6, 12}, {6, true, "+20", 10, 20}, {30, true, "+20", 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    start();
    game->setRound(c.round);
    if (c.box) {
      game->generateTreasureBox();
      game->getBoxes()[0]->setRotation(0);  // under the ship
    } else {
      still("fx_coin.ccbi", {piece(true, shipInWave().x, shipInWave().y)});
    }
    stage->step();
    size_t coins = 0;
    std::vector<std::string> shown;
    for (Node* child : game->getChildren()) {
      if (child->getLocalZOrder() == 16 && dynamic_cast<Sprite*>(child)) ++coins;
      if (auto* label = dynamic_cast<Label*>(child))
        if (label->getString()[0] == '+') shown.push_back(label->getString());
    }
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    stage->advance(4);
    EXPECT_EQ(game->getScore(), c.adds);
  }
}

TEST_F(Corsair, AShellThatHitsTheShipFliesOnAndBurstsWithItsSound) {
  start(4);  // three hearts
  const Vec2 s = shipInWave();
  stage->writeFile("fx_hit_noA.ccbi", waveFile({piece(false, s.x, s.y)}));
  Node* w = game->startWave("fx_hit_noA.ccbi");
  w->setRotation(0);
  stage->step();
  ASSERT_TRUE(game->isInvincible());
  Node* shell = w->getChildAt(0);
  EXPECT_NE(shell->getTag(), CorsairMain::kSpentTag);
  EXPECT_EQ(effectsPlayed("drop.mp3"), 0);
  stage->advance(0.5);  // 26 px more at 80 px/s brings it inside the planet's 70
  EXPECT_EQ(shell->getTag(), CorsairMain::kSpentTag);
  EXPECT_FALSE(shell->isVisible());
  EXPECT_EQ(effectsPlayed("drop.mp3"), 1);
  EXPECT_EQ(game->getHearts(), 2);
}

TEST_F(Corsair, OnlyThePieceFoundLastInAFrameTouchesTheShip) {
  struct Case {
    bool coinLast;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    start(4);  // three hearts
    const Vec2 s = shipInWave();
    Node* w = still("fx_pair.ccbi", {piece(!c.coinLast, s.x, s.y), piece(c.coinLast, s.x, s.y)});
    stage->step();
    Node* coin = w->getChildAt(c.coinLast ? 1 : 0);
    EXPECT_EQ(coin->getTag() == CorsairMain::kSpentTag, c.coinLast);
    EXPECT_EQ(game->isInvincible(), !c.coinLast);
  }
}

TEST_F(Corsair, ShellsCostHeartsWithASecondOfInvincibility) {
  start(4);  // three hearts
  const Vec2 s = shipInWave();
  still("fx_shell.ccbi", {piece(false, s.x, s.y)});
  stage->step();
  EXPECT_TRUE(game->isInvincible());
  EXPECT_EQ(game->getHearts(), 3);
  stage->advance(0.45);
  EXPECT_EQ(game->getHearts(), 2);
  EXPECT_EQ(game->getHeartLabel()->getString(), "x2");
  // A coin is caught while invincible; the shell still sitting on the ship does nothing.
  still("fx_coin.ccbi", {piece(true, s.x, s.y)});
  stage->step();
  EXPECT_EQ(effectsPlayed("coin.mp3"), 1);
  EXPECT_EQ(game->getHearts(), 2);
  stage->advance(0.4);
  EXPECT_EQ(game->getHearts(), 2);
  // The second is over: the same shell hits again, and the third hit ends the game.
  stage->advance(1.0);
  EXPECT_EQ(game->getHearts(), 1);
  EXPECT_FALSE(game->isGameOver());
  stage->advance(1.5);
  EXPECT_TRUE(game->isGameOver());
  EXPECT_EQ(game->getHearts(), 0);
  EXPECT_EQ(game->getHeartLabel()->getString(), "x0");
  EXPECT_EQ(effectsPlayed("boom.mp3"), 1);
  EXPECT_FALSE(game->getShip()->isVisible());
  EXPECT_TRUE(game->isPaused());
  ASSERT_NE(game->getPanel(), nullptr);
  // A touch while the game is over does nothing.
  Touch touch(5, Vec2(40, 200));
  EXPECT_FALSE(game->onTouchBegan(&touch));
  EXPECT_FALSE(game->isTouching());
}

TEST_F(Corsair, ImpactsOnTheNextTwoFramesAreSilent) {
  start();
  int played[5] = {};
  for (int frame = 0; frame < 5; ++frame) {
    still("fx_burst.ccbi", {piece(false, 160, 200)});  // 40 px below the centre
    stage->step();
    played[frame] = effectsPlayed("drop.mp3");
  }
  EXPECT_EQ(played[0], 1);
  EXPECT_EQ(played[1], 1);
  EXPECT_EQ(played[2], 1);
  EXPECT_EQ(played[3], 2);
  EXPECT_EQ(played[4], 2);
}

TEST_F(Corsair, BoxesSinkUnderPiecesAndPayTheShip) {
  struct Case {
    int round;
    float turn;  // the box's direction from the centre
    bool piece;  // a shell passes over its contact point
    int points;  // collected by the ship
  } cases[] = {{1, 0, false, 12}, {6, 0, false, 20}, {3, 180, false, 0}, {1, 180, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.round);
    start();
    game->setRound(c.round);
    game->generateTreasureBox();
    ASSERT_EQ(game->getBoxes().size(), 1u);
    Node* holder = game->getBoxes()[0];
    holder->setRotation(c.turn);
    if (c.piece) still("fx_over.ccbi", {piece(false, 160, 240 - 95 + 10)});
    stage->step();
    EXPECT_EQ(game->getBoxes().empty(), c.points > 0 || c.piece);
    stage->advance(4);
    EXPECT_EQ(game->getScore(), c.points);
  }
}

TEST_F(Corsair, EveryWaveFileBringsAllItsPiecesToThePlanet) {
  open();
  stage->ships()[0].hp = 1000;  // shells that reach the ship on the way end no game
  build();
  std::vector<std::string> files = CorsairMain::goldList;
  for (const auto& list : CorsairMain::waveLists)
    files.insert(files.end(), list.begin(), list.end());
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Node* w = game->startWave(file);
    ASSERT_GT(w->getChildrenCount(), 0u);
    for (Node* p : w->getChildren()) {
      const Size s = p->getContentSize();
      const bool coin = s.width == 17.5f && s.height == 17.0f;
      EXPECT_TRUE(coin || (s.width > 0 && s.height > 0)) << "a piece without a picture";
    }
    // Half the life is the delay; by the end of the life every piece has burst or been caught.
    stage->advance(game->getNextWaveDelay() * 2);
    for (Node* p : w->getChildren()) EXPECT_EQ(p->getTag(), CorsairMain::kSpentTag);
  }
  EXPECT_FALSE(stage->loggedLine("missing"));
  EXPECT_FALSE(stage->loggedLine("not found"));
  EXPECT_FALSE(stage->loggedLine("gave no tree"));
}

TEST_F(Corsair, TheRecordingKeepsTheClockAndTheShipsPlace) {
  start();
  game->recordingUpdate(0.25f);
  game->getPivot()->setRotation(90);  // a quarter turn clockwise: to the right of the centre
  game->recordingUpdate(0.25f);
  const auto& record = game->getPathRecord();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0], (std::vector<std::string>{"0.000000", "{160.000000,380.000000}"}));
  EXPECT_EQ(record[1][0], "0.250000");
  EXPECT_EQ(record[1][1], "{256.000000,284.000000}");
}

// What a node and everything under it show (place, size, turn, opacity, visibility, text), and
// their tags, which the hit tests read.
std::vector<std::string> looks(Node* n) {
  std::vector<std::string> out;
  auto* label = dynamic_cast<Label*>(n);
  out.push_back(formatString("%.3f,%.3f s%.3f,%.3f r%.3f o%d v%d t%d %s", n->getPositionX(),
                             n->getPositionY(), n->getScaleX(), n->getScaleY(), n->getRotation(),
                             n->getOpacity(), n->isVisible(), n->getTag(),
                             label ? label->getString().c_str() : ""));
  for (Node* child : n->getChildren())
    for (const std::string& line : looks(child)) out.push_back("  " + line);
  return out;
}

TEST_F(Corsair, AnEventShownAgainLooksAsItsFirstShowing) {
  // Each case makes its event and leaves it long enough to be over; the second showing, with
  // the first one's nodes gone from the layer, shows the same nodes in the same state.
  struct Case {
    const char* name;
    std::function<void(Corsair&)> show;
    float over;  // seconds until the event is gone
  } cases[] = {
      {"burst",
       [](Corsair& t) {
         t.still("fx_burst.ccbi", {piece(false, 160, 200)});  // inside the planet
         t.stage->step();
       },
       1},
      {"award",
       [](Corsair& t) {
         const Vec2 s = t.shipInWave();
         t.still("fx_coin.ccbi", {piece(true, s.x, s.y)});
         t.stage->step();
       },
       3},
      {"ship hit",
       [](Corsair& t) {
         const Vec2 s = t.shipInWave();
         Node* w = t.still("fx_shell.ccbi", {piece(false, s.x, s.y)});
         t.stage->step();
         w->getChildAt(0)->setTag(CorsairMain::kSpentTag);  // it hits once
       },
       2},
      {"box",
       [](Corsair& t) {
         t.game->setRound(1);
         t.game->generateTreasureBox();
         t.game->getBoxes().back()->setRotation(0);  // under the ship, which sinks it
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(4);           // three hearts
    stage->advance(1);  // what play uses again is made in the frames after the first
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round) {
      const std::vector<Node*> before = game->getChildren();
      c.show(*this);
      std::vector<std::string> shown;
      for (Node* child : game->getChildren()) {
        const auto& waves = game->getWaves();
        if (std::find(before.begin(), before.end(), child) != before.end() ||
            std::find(waves.begin(), waves.end(), child) != waves.end())
          continue;
        for (const std::string& line : looks(child)) shown.push_back(line);
      }
      ASSERT_FALSE(shown.empty());
      if (round == 0)
        first = shown;
      else
        EXPECT_EQ(shown, first);
      stage->advance(c.over);
    }
    EXPECT_FALSE(game->isGameOver());
  }
}

TEST_F(Corsair, AWaveOfAFileFlownAgainStartsAsItsFirstDid) {
  // The second wave of a file comes after the first has burst and left the layer; with the same
  // draws of chance it starts, and moves, as the first one did.
  struct Case {
    const char* file;
  } cases[] = {{"test_m_01.ccbi"}, {"test_m_05_noA.ccbi"}, {"test_m_04_gold.ccbi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    open();
    stage->ships()[0].hp = 1000;  // shells that reach the ship on the way end no game
    build();
    stage->advance(1);  // the kept waves made
    std::vector<std::string> first;
    for (int showing = 0; showing < 2; ++showing) {
      srand48(11);
      Node* w = game->startWave(c.file);
      std::vector<std::string> shown = looks(w);
      stage->step();
      for (const std::string& line : looks(w)) shown.push_back(line);
      if (showing == 0)
        first = shown;
      else
        EXPECT_EQ(shown, first);
      stage->advance(game->getNextWaveDelay() * 2 + 0.1f);
      for (Node* p : w->getChildren()) EXPECT_EQ(p->getTag(), CorsairMain::kSpentTag);
      game->updateCurrentGameSubRounds(0);
      ASSERT_EQ(w->getParent(), nullptr);
    }
  }
}

// The layer has room for every event's nodes out at once: all the bursts, the coins and "+N"s
// of four awards, the banner, four boxes and two waves of every file leave its children where
// they were.
TEST_F(Corsair, EveryEventOutAtOnceFitsTheLayersRoom) {
  start();
  stage->advance(1);  // the spares made
  std::vector<std::string> files = CorsairMain::goldList;
  for (const std::vector<std::string>& list : CorsairMain::waveLists)
    files.insert(files.end(), list.begin(), list.end());
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());

  const size_t before = game->getChildrenCount();
  Node* const* at = game->getChildren().data();
  for (int i = 0; i < 16; ++i) game->generateBoomAtPos(Vec2(kCx + 10.0f * i, kCy - 60));
  for (int i = 0; i < 2; ++i) game->generateShipBoomAtPos(game->shipWorldPosition());
  for (int points : {16, 16, 14, 14}) game->showScoreNearDot(points);  // 30 coins
  game->beginCurrentGameRounds(0);
  game->setRound(1);
  for (int i = 0; i < 4; ++i) game->generateTreasureBox();
  for (int copy = 0; copy < 2; ++copy)
    for (const std::string& file : files) game->startWave(file);
  EXPECT_EQ(game->getChildrenCount(), before + 16 + 2 + 30 + 4 + 1 + 4 + 2 * files.size());
  EXPECT_EQ(game->getChildren().data(), at);
}
