// Bad input the scene must survive: the top random draw, translations whose formats do not fit
// their arguments, missing pictures; and the pause menu's switches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "Shared/GameShare.h"
#include "Tuber/TuberMain.h"
#include "TuberFixture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"

using namespace engine;

// Feeds the game input at its limits and checks that it picks a valid vegetable, falls back to an
// English text or keeps running without its pictures; the last test covers the pause menu. The
// tests change state outside the scene, such as the random generator, the search paths and the
// texture cache, so the order matters: the scene is opened first, then the state is changed, then
// the behaviour is checked.
TEST_F(TuberPlay, TheHighestDrawStillPicksTheLastVegetable) {
  open();
  // A generator that repeats its largest value: lrand48() = 2^31 - 1 every time.
  unsigned short state[7] = {0xffff, 0xffff, 0xffff, 1, 0, 0, 0};
  // lcong48 takes three words of state, three of multiplier with the low word first, and one
  // addend. With multiplier 1 and addend 0 the state of 2^48 - 1 maps to itself, so the draw never
  // changes.
  lcong48(state);
  for (int i = 0; i < 3; ++i) {
    game->changeTubers();
    EXPECT_EQ(game->getCurrentTuber()->getTag(), TuberGame::kTuberCount - 1);
  }
  // srand48 also restores the standard multiplier and addend, so later draws vary again.
  srand48(1);
}

TEST_F(TuberPlay, TranslatedFormatsThatDoNotFitTheirArgumentsFallBackToEnglish) {
  struct Case {
    const char* translation;
    const char* expected;
  };
  // Only a format that takes exactly one integer is kept. The others would read the 4 as a
  // pointer, want a second argument, write through it, end in a lone percent sign or leave the
  // number out.
  const Case cases[] = {
      {"剩余 %d", "剩余 4"},      {"剩余 %s", "Remaining 4"}, {"剩余 %d %d", "Remaining 4"},
      {"剩余 %n", "Remaining 4"}, {"剩余 %", "Remaining 4"},  {"剩余 %%", "Remaining 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translation);
    open(Platform::IOS, "zh-Hans");
    const std::string path = FileSystem::instance().writableDir() + "bad-strings.plist";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before loadStrings reads it.
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>translations</key><array><dict><key>key</key><string>Remaining %d</string>"
           "<key>translations</key><dict><key>zh-Hans</key><string>"
        << c.translation << "</string></dict></dict></array></dict></plist>";
    QMHelper::getInstance()->loadStrings(path);
    const std::string fmt = GameShare::checkedFormat(TuberMain::kTag, "Remaining %d", "d");
    EXPECT_EQ(formatString(fmt.c_str(), 4), c.expected);
  }
}

TEST_F(TuberPlay, MissingPicturesAreLoggedAndTheGameStillRuns) {
  open();
  FileSystem::instance().setSearchPaths({FileSystem::instance().writableDir()});
  // Cached textures would hide the missing files, so the cache is emptied before the new scene is
  // created.
  TextureCache::instance().removeAll();
  stage->run(TuberGame::createScene());
  stage->step();
  // The fixture's pointer still means the scene that open made, and helpers such as startRun need
  // the new one.
  game = stage->top<TuberGame>();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(stage->loggedLine("missing picture wt_playing_02.png"));
  // The run still starts and ends.
  startRun();
  answer(false);
  EXPECT_EQ(game->getState(), TuberGame::kOver);
}

TEST_F(TuberPlay, ThePauseMenuFreezesPlayAndItsSwitchesStoreTheirState) {
  open();
  startRun();
  game->pauseButtonTapped(nullptr, ButtonEvent::UpInside);
  ASSERT_NE(game->getPauseMenu(), nullptr);
  const float elapsed = game->getElapsed();
  stage->advance(1.0);
  EXPECT_FLOAT_EQ(game->getElapsed(), elapsed);
  EXPECT_TRUE(game->getYesButton()->isPaused());
  stage->advance(0.5);  // the menu is live

  struct Press {
    int tag;
    const char* key;
    bool on;
    float volume;
  };
  // Each switch goes off and then on again, so both end as they began; music comes back at 0.5 and
  // effects at 1.0.
  const Press presses[] = {{1, "soundOn", false, 0.0f},
                           {1, "soundOn", true, 1.0f},
                           {0, "musicOn", false, 0.0f},
                           {0, "musicOn", true, 0.5f}};
  for (const Press& p : presses) {
    SCOPED_TRACE(::testing::Message() << p.key << " -> " << p.on);
    Node* button = game->getPauseMenu()->getChildByTag(p.tag);
    ASSERT_NE(button, nullptr);
    stage->tapNode(button);
    stage->step();
    // The default is the opposite of the expected value, so a setting that was never stored fails
    // the check.
    EXPECT_EQ(Settings::instance().getBool(p.key, !p.on), p.on);
    EXPECT_EQ(button->getDisplayedOpacity(), p.on ? 255 : 100);
    const float volume =
        p.tag == 1 ? Audio::instance().getEffectsVolume() : Audio::instance().getMusicVolume();
    EXPECT_FLOAT_EQ(volume, p.volume);
  }
  stage->tapNode(game->getPauseMenu()->getChildByTag(3));
  stage->step();
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  EXPECT_FALSE(game->getYesButton()->isPaused());
  // Play time grows again only after the menu has closed and the scene has stepped.
  stage->step(3);
  EXPECT_GT(game->getElapsed(), elapsed);
}
