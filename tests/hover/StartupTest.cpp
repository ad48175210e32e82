// Start-up: the launch sequence and the sound switches; background and foreground with and
// without the pop-to-rate flag.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Hover/HoverOpenScene.h"
#include "HoverStage.h"
#include "Shared/QMHelper.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Runs the app delegate through launch, background and foreground and reads the results back from
// the audio, the stage, the file system and the settings. The launch test seeds the sound switches
// first, since launching turns them into volumes. The foreground test sets the rate flag after
// launching and counts the events it causes over two rounds. The three states keep a switch that
// was never stored apart from one stored as off.
enum class Stored { Unset, On, Off };

// Unset writes nothing, so launch has to fall back on its own defaults: effects at 0.4 and music
// at 1.0, the same as for On.
void store(const char* key, Stored s) {
  if (s != Stored::Unset) Settings::instance().setBool(key, s == Stored::On);
}

}  // namespace

TEST(Startup, LaunchAppliesTheStoredSwitchesAndRunsTheTitle) {
  struct Case {
    Stored sound, music;
    float effects, musicVolume;
  } cases[] = {
      {Stored::Unset, Stored::Unset, 0.4f, 1.0f},
      {Stored::Off, Stored::On, 0.0f, 1.0f},
      {Stored::On, Stored::Off, 0.4f, 0.0f},
      {Stored::Off, Stored::Off, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    HoverStage stage;
    ASSERT_TRUE(stage.ok());
    store("soundOn", c.sound);
    store("musicOn", c.music);
    // Spoils the design size and the resolution order on purpose, so that the checks below can
    // pass only on values set by launch.
    Stage::instance().setDesignResolution(Size(100, 100));
    FileSystem::instance().setResolutionOrder({});
    AppDelegate app;
    ASSERT_TRUE(app.launch());  // launching always reports success
    SCOPED_TRACE(::testing::Message() << "sound " << int(c.sound) << " music " << int(c.music));
    EXPECT_FLOAT_EQ(stage.audio().getEffectsVolume(), c.effects);
    EXPECT_FLOAT_EQ(stage.audio().getMusicVolume(), c.musicVolume);
    EXPECT_TRUE(Settings::instance().getBool("sU:0", false));
    EXPECT_EQ(Stage::instance().getDesignResolution(), Size(320, 480));
    // 640 pixels wide at a fixed width of 320 points: 1136 pixels show 568 points.
    EXPECT_EQ(Stage::instance().getVisibleSize(), Size(320, 568));
    // 640 pixels over 320 points.
    EXPECT_FLOAT_EQ(Stage::instance().getContentScale(), 2.0f);
    EXPECT_FALSE(Stage::instance().isStatsShown());
    EXPECT_DOUBLE_EQ(Stage::instance().getFrameInterval(), 1.0 / 60);
    const auto paths = FileSystem::instance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_NE(paths.back().find("publish"), std::string::npos);
    EXPECT_EQ(FileSystem::instance().getResolutionOrder(),
              std::vector<std::string>{"resources-iphonehd/"});
    EXPECT_NE(stage.top<HoverOpenScene>(), nullptr);
  }
}

TEST(Startup, ForegroundAnnouncesTheRateDetourOnce) {
  struct Case {
    bool flag;
    int events;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    HoverStage stage;
    AppDelegate app;
    app.launch();
    stage.step();
    QMHelper::getInstance()->setIsPopToRate(c.flag);

    int events = 0;
    bool flagSeenByListener = false;
    // Reads the flag while the event is being delivered: it must still be set then and be cleared
    // afterwards. With the flag off the listener never runs and its variable stays false.
    auto* listener = CustomListener::create("rateBack", [&](CustomEvent& e) {
      ++events;
      flagSeenByListener = QMHelper::getInstance()->getIsPopToRate();
      EXPECT_EQ(e.getUserData(), nullptr);
    });
    EventDispatcher::instance().addListener(listener, 1);

    // The first return to the foreground uses up the flag; the second must add no event, so the
    // count stays at 1.
    for (int round = 0; round < 2; ++round) {
      // Cleared each round, so the four calls are compared alone and in order.
      stage.audio().clearCalls();
      app.enterBackground();
      EXPECT_FALSE(Stage::instance().isLoopRunning());
      app.enterForeground();
      EXPECT_TRUE(Stage::instance().isLoopRunning());
      std::vector<AudioCall::Op> ops;
      for (const AudioCall& call : stage.audio().calls()) ops.push_back(call.op);
      const std::vector<AudioCall::Op> expected = {
          AudioCall::Op::PauseMusic, AudioCall::Op::PauseAllEffects, AudioCall::Op::ResumeMusic,
          AudioCall::Op::ResumeAllEffects};
      EXPECT_EQ(ops, expected);
    }
    EXPECT_EQ(events, c.events) << "flag " << c.flag;
    EXPECT_EQ(flagSeenByListener, c.flag);
    EXPECT_FALSE(QMHelper::getInstance()->getIsPopToRate());
    // The listener holds references to this pass's local variables, so it has to go before they
    // do.
    EventDispatcher::instance().removeListener(listener);
  }
}
