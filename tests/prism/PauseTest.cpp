// The pause menu: it freezes the play, its switches store and apply the volumes, continue
// resumes, home leads to a new Prism scene and asks for the full-screen ad.
#include "PrismFixture.h"
#include "engine/store/Settings.h"

using namespace engine;

using Pause = PrismFixture;

TEST_F(Pause, FreezeSwitchesAndContinue) {
  open();
  settle();
  // Dots that fell during the settling frames are removed, so the one added next is alone on the
  // field.
  clearEnemies();
  EnemyDot* dot = addDot(EnemyDot::kEdible, 0, 300);
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  ASSERT_NE(game->getPauseMenu(), nullptr);
  EXPECT_EQ(stage.audio().musicState(), RecorderAudio::MusicState::Paused);
  // Read once the pause is on, so the check needs no fall speed: addDot left the dot one frame's
  // fall short of 300, and 30 paused frames must not change that.
  const float y = dot->getPositionY();
  stage.step(30);
  EXPECT_FLOAT_EQ(dot->getPositionY(), y);
  // A touch beside the menu's buttons is taken by the dimmer: logged, the dots stay merged.
  EXPECT_FALSE(stage.loggedLine("prism: touch menu"));
  stage.down(Vec2(160, 20), 1);
  stage.step();
  EXPECT_TRUE(stage.loggedLine("prism: touch menu"));
  EXPECT_EQ(game->getTouching(), 0);
  stage.up(Vec2(160, 20), 1);
  stage.step();

  struct Switch {
    int tag;
    const char* key;
  } switches[] = {{0, "musicOn"}, {1, "soundOn"}};
  for (const Switch& s : switches) {
    Node* button = game->getPauseMenu()->getChildByTag(s.tag);
    ASSERT_NE(button, nullptr);
    // A button's position is in its parent's space, while taps take world points, so the parent
    // does the conversion.
    const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    stage.tap(at);
    stage.step();
    // The fallback is the opposite of the expected value, here and after the second tap, so a key
    // that was never stored fails the check.
    EXPECT_FALSE(Settings::instance().getBool(s.key, true)) << s.key;
    EXPECT_EQ(button->getOpacity(), 100);
    stage.tap(at);
    stage.step();
    EXPECT_TRUE(Settings::instance().getBool(s.key, false)) << s.key;
  }
  EXPECT_FLOAT_EQ(stage.audio().getMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(stage.audio().getEffectsVolume(), 0.4f);

  Node* resume = game->getPauseMenu()->getChildByTag(3);
  stage.tap(resume->getParent()->convertToWorldSpace(resume->getPosition()));
  stage.step();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_EQ(stage.audio().musicState(), RecorderAudio::MusicState::Playing);
  stage.step();
  EXPECT_LT(dot->getPositionY(), y);
}

TEST_F(Pause, HomeLeadsToANewScene) {
  open();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  // Opening the scene may have sent messages; cleared here, the count below covers the home button
  // alone.
  stage.clearSent();
  Node* home = game->getPauseMenu()->getChildByTag(2);
  ASSERT_NE(home, nullptr);
  PrismGame* old = game;
  stage.tap(home->getParent()->convertToWorldSpace(home->getPosition()));
  stage.step();
  ASSERT_EQ(stage.sent().size(), 1u);
  EXPECT_EQ(stage.sent()[0], R"({"calling_method_name":"showFullScreenAds"})");
  stage.step(40);
  auto* fresh = stage.top<PrismGame>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(fresh->isStarted());
  // The fixture's pointer still names the replaced scene, so it is dropped and not used again.
  game = nullptr;
}
