// The pause panel: its items and their switches, the patterns standing still under it, and the
// way back by continue or replay.
#include "DodgeGame.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/draw/Menu.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Gives null when the child is of another kind. The index follows the panel's order: 0 music, 1
// sound, 2 replay, 3 continue.
MenuItemImage* itemOf(Menu* menu, size_t i) {
  return dynamic_cast<MenuItemImage*>(menu->getChildAt(i));
}

}  // namespace

TEST_F(DodgeGame, PausePanelShowsTheSwitchesAsStoredAndFitsTheScreen) {
  struct Case {
    int music;  // -1: never stored
    int sound;
    uint8_t musicOpacity, soundOpacity;
  } cases[] = {{-1, -1, 255, 255}, {0, 1, 100, 255}, {1, 0, 255, 100}, {0, 0, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.music << " " << c.sound);
    start();
    // A value of -1 leaves the key unwritten, and the first case expects such a switch to show as
    // on, at opacity 255. The keys are written before the panel opens, because the test checks the
    // opacity it opens with.
    if (c.music >= 0) Settings::instance().setBool("musicOn", c.music == 1);
    if (c.sound >= 0) Settings::instance().setBool("soundOn", c.sound == 1);
    stage->step(8);
    game->showPauseLayer(nullptr);
    Menu* menu = game->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 4u);
    EXPECT_EQ(menu->getLocalZOrder(), 30);
    EXPECT_EQ(game->getPauseBackground()->getLocalZOrder(), 15);
    EXPECT_FLOAT_EQ(game->getPauseBackground()->getScale(), 1.4f);
    EXPECT_EQ(game->getPauseBackground()->getPosition(), Vec2(160, 284));
    EXPECT_TRUE(game->isPanelShown());
    EXPECT_EQ(itemOf(menu, 0)->getOpacity(), c.musicOpacity);
    EXPECT_EQ(itemOf(menu, 1)->getOpacity(), c.soundOpacity);
    // Music, sound, replay, continue from left to right, every one wholly on the screen.
    float lastX = -1;
    // Each centre must lie strictly right of the one before, starting from -1, and half the item's
    // width on either side must stay within 0 to 320 points.
    for (size_t i = 0; i < 4; ++i) {
      MenuItemImage* item = itemOf(menu, i);
      const Vec2 at = menu->convertToWorldSpace(item->getPosition());
      const Size size = item->getContentSize();
      EXPECT_GE(at.x - size.width / 2, 0) << i;
      EXPECT_LE(at.x + size.width / 2, 320) << i;
      EXPECT_GT(at.x, lastX);
      EXPECT_FLOAT_EQ(at.y, 284);
      lastX = at.x;
    }
    // A second press of the pause button opens nothing more.
    game->showPauseLayer(nullptr);
    EXPECT_EQ(game->getPauseMenu(), menu);
  }
}

// Takes every pattern's rotation before the panel opens and compares it twice: it must be equal
// after 40 frames under the panel, and greater 20 frames after continue, since turning clockwise
// raises the angle.
TEST_F(DodgeGame, PatternsStandStillUnderThePanelAndTurnAgainAfterContinue) {
  start();
  stage->step(8);
  std::vector<float> before;
  for (const auto& p : game->getPatterns()) before.push_back(p->getRotation());
  game->showPauseLayer(nullptr);
  stage->step(40);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_FLOAT_EQ(game->getPatterns()[i]->getRotation(), before[i]);

  // Continue through a real tap on its item.
  Menu* menu = game->getPauseMenu();
  Node* play = menu->getChildAt(3);
  // Item positions are local to the menu while touches are in world space, so the point is
  // converted first.
  stage->tap(menu->convertToWorldSpace(play->getPosition()));
  stage->step(2);
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_EQ(game->getPauseBackground(), nullptr);
  EXPECT_FALSE(game->isPanelShown());
  EXPECT_FALSE(game->isStarted());  // the tap went to the item, not to the play area
  stage->step(20);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_GT(game->getPatterns()[i]->getRotation(), before[i]);
  hold(2);
  EXPECT_TRUE(game->isHolding());
}

// Each case stores a value, taps the item and expects the opposite everywhere. With "musicOn"
// stored as true, the tap must leave false in the settings, opacity 100 and music volume 0, with
// the panel still open.
TEST_F(DodgeGame, SwitchesFlipTheStoredValueTheirOpacityAndTheVolume) {
  struct Case {
    int item;  // 0 music, 1 sound
    const char* key;
    bool storedOn;
  } cases[] = {
      {0, "musicOn", true}, {0, "musicOn", false}, {1, "soundOn", true}, {1, "soundOn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.storedOn);
    start();
    Settings::instance().setBool(c.key, c.storedOn);
    game->showPauseLayer(nullptr);
    Menu* menu = game->getPauseMenu();
    Node* item = menu->getChildAt(static_cast<size_t>(c.item));
    stage->tap(menu->convertToWorldSpace(item->getPosition()));
    stage->step(2);
    const bool on = !c.storedOn;
    // The default passed is the wrong answer, so a key that was never written fails the check
    // instead of passing by luck.
    EXPECT_EQ(Settings::instance().getBool(c.key, !on), on);
    EXPECT_EQ(item->getOpacity(), on ? 255 : 100);
    const float volume =
        c.item == 0 ? stage->audio().getMusicVolume() : stage->audio().getEffectsVolume();
    EXPECT_FLOAT_EQ(volume, on ? 1.0f : 0.0f);
    EXPECT_TRUE(game->isPanelShown());
  }
}

TEST_F(DodgeGame, ReplayFromThePanelStartsANewSceneAtOnce) {
  start();
  game->showPauseLayer(nullptr);
  Menu* menu = game->getPauseMenu();
  stage->tap(menu->convertToWorldSpace(menu->getChildAt(2)->getPosition()));
  // One frame is enough because replay swaps the scene without a fade, which the last check
  // confirms.
  stage->step(1);
  DodgeRings* fresh = stage->top<DodgeRings>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, game);
  EXPECT_FALSE(Stage::instance().isFading());
}

// The finger stays down while the panel opens, so the hold has to be ended by the panel and not by
// a lifted touch. The late lift must then do no harm, and a new touch must work again.
TEST_F(DodgeGame, OpeningThePanelEndsTheHeldTouchAndStopsPlay) {
  start();
  hold(10);
  ASSERT_TRUE(game->isHolding());
  game->showPauseLayer(nullptr);
  stage->step();
  EXPECT_FALSE(game->isHolding());
  EXPECT_EQ(game->getPlayer()->getGravity(), Vec2(0, 0));
  for (unsigned id : stage->audio().playingEffects())
    EXPECT_NE(stage->audio().effectCall(id)->file, "running.mp3") << "the hold's loop plays on";
  const float y = game->getPatterns()[0]->getPositionY();
  const int score = game->getScore();
  // Four seconds of play: at the 400 px a second of a hold, a scroll left running would move the
  // pattern by 1600 px.
  stage->step(240);
  EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), y);
  EXPECT_EQ(game->getScore(), score);
  EXPECT_FALSE(game->isDead());

  // The finger lifts under the panel; after continue nothing moves until a new touch.
  stage->up(playArea());
  stage->step();
  game->continueButtonTapped(nullptr);
  stage->step(10);
  // Continue alone must not resume the old hold; the pattern is still where it stood when the
  // panel opened.
  EXPECT_FLOAT_EQ(game->getPatterns()[0]->getPositionY(), y);
  hold(2);
  EXPECT_TRUE(game->isHolding());
}
