// The pause menu: what it freezes, its switches, continue and home.
#include <gtest/gtest.h>

#include "Hover/HoverGameScene.h"
#include "HoverStage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Opens the pause menu over a running game and checks what stops, what stays alive and how the
// game goes on. The fixture runs a play scene, hangs a chain of nodes under its layer and taps
// once before each test. The tests open the menu by calling the scene's handler, then mostly press
// its buttons with real taps at their world positions. The buttons are found by tag: 0 music, 1
// sound, 2 home, 3 continue.
struct Pause : ::testing::Test {
  HoverStage stage;
  HoverGameScene* game = nullptr;
  // A chain four deep under the play layer, to see where the freeze stops.
  Node* chain[4] = {};
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    stage.run(HoverGameScene::createScene());
    game = stage.top<HoverGameScene>();
    ASSERT_NE(game, nullptr);
    Node* parent = game;
    // Each link becomes the parent of the next, so chain[0] is a child of the play layer and
    // chain[3] lies four levels below it.
    for (Node*& link : chain) {
      link = Node::create();
      parent->addChild(link, -5);
      parent = link;
    }
    stage.step(9);
    stage.tap(Vec2(10, 10));
    stage.step();
  }
  // Call it while the menu is open, since the scene's menu pointer is null otherwise. A missing
  // tag or a child of another type gives null, which the tests assert against before tapping.
  Button* menuButton(int tag) const {
    return dynamic_cast<Button*>(game->getPauseMenu()->getChildByTag(tag));
  }
};

}  // namespace

TEST_F(Pause, FreezesThreeLevelsBelowTheLayerAndTheLayer) {
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  ASSERT_NE(game->getPauseLayer(), nullptr);
  ASSERT_NE(game->getPauseMenu(), nullptr);
  EXPECT_EQ(game->getPauseLayer()->getLocalZOrder(), 90);
  EXPECT_EQ(game->getPauseMenu()->getLocalZOrder(), 91);
  EXPECT_TRUE(game->isPaused());
  // The freeze reaches children, grandchildren and great-grandchildren; a node one level deeper
  // keeps running.
  const bool expected[4] = {true, true, true, false};
  for (int depth = 0; depth < 4; ++depth)
    EXPECT_EQ(chain[depth]->isPaused(), expected[depth]) << depth;
  // The dimmer and the menu hang on the frozen layer too, so the freeze has to pass them by.
  EXPECT_FALSE(game->getPauseLayer()->isPaused());
  EXPECT_FALSE(game->getPauseMenu()->isPaused());
  EXPECT_EQ(stage.audio().calls().back().op, AudioCall::Op::PauseMusic);

  // Nothing moves while paused: the flyer, the rods.
  const Vec2 flyerAt = game->getFlyer()->getPosition();
  Sprite* rod = game->getHammers()[0]->getLeftHammer();
  const float angle = rod->getRotation();
  // The same point as the tap in SetUp, now covered by the dimmer.
  stage.tap(Vec2(10, 10));  // swallowed by the dimmer
  stage.step(30);
  EXPECT_EQ(game->getFlyer()->getPosition(), flyerAt);
  EXPECT_EQ(rod->getRotation(), angle);
  EXPECT_TRUE(stage.loggedLine("touch menu"));

  // Opening again changes nothing.
  ColorLayer* dimmer = game->getPauseLayer();
  Node* menu = game->getPauseMenu();
  // Counted with the dimmer and the menu in place, which is why continuing must leave two fewer.
  const size_t children = game->getChildrenCount();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_EQ(game->getPauseLayer(), dimmer);
  EXPECT_EQ(game->getPauseMenu(), menu);
  EXPECT_EQ(game->getChildrenCount(), children);

  // Continue, tapped on the menu's own button.
  Button* go = menuButton(3);
  ASSERT_NE(go, nullptr);
  stage.tap(go->getParent()->convertToWorldSpace(go->getPosition()));
  stage.step();
  EXPECT_EQ(game->getPauseLayer(), nullptr);
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_EQ(game->getChildrenCount(), children - 2);
  EXPECT_FALSE(game->isPaused());
  for (Node* link : chain) EXPECT_FALSE(link->isPaused());
  stage.step(10);
  EXPECT_NE(game->getFlyer()->getPosition(), flyerAt);
  EXPECT_NE(rod->getRotation(), angle);

  // Continuing when nothing is open changes nothing.
  stage.audio().clearCalls();
  game->continueButtonTapped(nullptr, ButtonEvent::UpInside);
  EXPECT_TRUE(stage.audio().calls().empty());
  EXPECT_FALSE(game->isPaused());
}

TEST_F(Pause, TheMenuHoldsItsFourButtonsAloneInTagOrder) {
  // Games that take the buttons by child index find the same ones as those that take them by tag.
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  Node* menu = game->getPauseMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->getChildrenCount(), 4u);
  for (int i = 0; i < 4; ++i) {
    auto* button = dynamic_cast<Button*>(menu->getChildAt(i));
    ASSERT_NE(button, nullptr) << "child " << i;
    EXPECT_EQ(button->getTag(), i);
    EXPECT_EQ(button, menuButton(i));
  }
  // The panel the buttons sit on is centred on the screen.
  const Rect box = menu->getBoundingBox();
  // An empty box could sit on the centre as well, so the width is checked first.
  EXPECT_GT(box.size.width, 0);
  EXPECT_NEAR(box.getMidX(), 160, 0.5);
  EXPECT_NEAR(box.getMidY(), 284, 0.5);
}

TEST_F(Pause, SwitchesShowAndToggleTheStoredValues) {
  // Written before the menu opens, because the buttons take their first look from the stored
  // values. This test stores nothing for music, which has to show as on.
  Settings::instance().setBool("soundOn", false);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  Button* music = menuButton(0);
  Button* sound = menuButton(1);
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(music->getOpacity(), 255);
  EXPECT_EQ(sound->getOpacity(), 100);

  struct Step {
    Button* button;
    const char* key;
    bool on;
    uint8_t opacity;
  } steps[] = {
      {sound, "soundOn", true, 255},
      {sound, "soundOn", false, 100},
      {music, "musicOn", false, 100},
      {music, "musicOn", true, 255},
  };
  // The rows build on one another: sound starts off and goes on, then off; music starts on and
  // goes off, then on.
  for (const Step& s : steps) {
    stage.tap(s.button->getParent()->convertToWorldSpace(s.button->getPosition()));
    stage.step();
    SCOPED_TRACE(s.key);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_EQ(Settings::instance().getBool(s.key, !s.on), s.on);
    EXPECT_EQ(s.button->getOpacity(), s.opacity);
  }
  EXPECT_FLOAT_EQ(stage.audio().getEffectsVolume(), 0.0f);
  EXPECT_FLOAT_EQ(stage.audio().getMusicVolume(), 1.0f);
  // Two calls for the two sound steps: neither opening the menu nor the music switch may touch the
  // effects volume.
  auto volumes = stage.audio().callsOf(AudioCall::Op::SetEffectsVolume);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_FLOAT_EQ(volumes[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(volumes[1].volume, 0.0f);
}

TEST_F(Pause, HomeStartsANewPlayScene) {
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  // Drops what was sent so far, so the check after the tap sees the home button's message alone.
  stage.clearSent();
  Button* home = menuButton(2);
  ASSERT_NE(home, nullptr);
  stage.tap(home->getParent()->convertToWorldSpace(home->getPosition()));
  stage.step();
  EXPECT_EQ(stage.sentNames(), std::vector<std::string>{"showFullScreenAds"});
  // The paused scene fades out; a fresh, running play scene comes in.
  HoverGameScene* next = nullptr;
  // The old scene has the same type as the new one and may still be on top during the fade, so
  // being unpaused is what tells them apart.
  for (int i = 0; i < 60; ++i) {
    stage.step();
    next = stage.top<HoverGameScene>();
    if (next && !next->isPaused()) break;
  }
  ASSERT_NE(next, nullptr);
  // If the loop runs out of frames, next may still be the old paused scene; this catches that.
  EXPECT_FALSE(next->isPaused());
  EXPECT_EQ(next->getPauseLayer(), nullptr);
  EXPECT_FALSE(next->isStarted());
}
