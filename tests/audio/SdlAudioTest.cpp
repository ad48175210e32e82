#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sdl/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::FileSystem;
using engine::SdlAudio;

namespace {

const char* const Effect = "demo/blip.mp3";
const char* const Loop = "demo/loop.mp3";

// The real mixer on SDL's dummy driver, reading the published assets.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no device needed: the dummy driver still mixes
    FileSystem::instance().reset();
    FileSystem::instance().setSearchPaths({ARCADE_PUBLISH_DIR});
    FileSystem::instance().setResolutionOrder({"resources-iphonehd"});
    audio = SdlAudio::create();
    ASSERT_NE(audio, nullptr) << "the mixer does not open on SDL_AUDIODRIVER="
                              << getenv("SDL_AUDIODRIVER");
  }
  void TearDown() override {
    audio.reset();
    FileSystem::instance().reset();
  }
  // Waits (bounded) until the condition holds; the dummy driver mixes in real time.
  template <class F>
  static bool eventually(F f) {
    for (int i = 0; i < 1000; ++i) {
      if (f()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
  }
  std::unique_ptr<SdlAudio> audio;
};

int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

}  // namespace

// Every published mp3 decodes through the mixer to real sound that starts and ends at silence
// (so effects do not click and loops join cleanly).
TEST_F(SdlAudioTest, EveryPublishedMp3DecodesToCleanSound) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(ARCADE_PUBLISH_DIR))
    if (e.is_regular_file() && e.path().extension() == ".mp3") files.push_back(e.path());
  ASSERT_FALSE(files.empty()) << "nothing published under " << ARCADE_PUBLISH_DIR;
  for (const fs::path& f : files) {
    SdlAudio::Pcm pcm = audio->decode(f.string());
    ASSERT_GT(pcm.channels, 0) << f;
    size_t frames = pcm.samples.size() / pcm.channels;
    EXPECT_GT(frames, size_t(pcm.rate / 100)) << f << ": under 10 ms of sound";
    EXPECT_GT(peak(pcm.samples, 0, pcm.samples.size()), 1000) << f << ": silent";
    // The mixer decodes without the encoder's padding, so the first and last frames are the
    // recipe's own edges: near silence, or the sound starts (or a loop joins) with a click.
    size_t last = pcm.samples.size() - pcm.channels;
    EXPECT_LT(peak(pcm.samples, 0, pcm.channels), 400) << f << ": starts with a click";
    EXPECT_LT(peak(pcm.samples, last, pcm.samples.size()), 400) << f << ": ends with a click";
  }
}

TEST_F(SdlAudioTest, EffectsPlayPauseResumeStopById) {
  unsigned once = audio->playEffect(Effect);
  unsigned looped = audio->playEffect(Effect, true, 1.5f, -0.5f, 0.5f);
  ASSERT_NE(once, Audio::NoEffect);
  ASSERT_NE(looped, Audio::NoEffect);
  EXPECT_NE(once, looped);
  EXPECT_TRUE(audio->isEffectPlaying(looped));

  // The short effect ends on its own; the looped one goes on.
  EXPECT_TRUE(eventually([&] { return !audio->isEffectPlaying(once); }));
  EXPECT_TRUE(audio->isEffectPlaying(looped));

  audio->pauseEffect(looped);
  EXPECT_TRUE(audio->isEffectPaused(looped));
  audio->resumeEffect(looped);
  EXPECT_TRUE(audio->isEffectPlaying(looped));
  audio->pauseAllEffects();
  EXPECT_TRUE(audio->isEffectPaused(looped));
  audio->resumeAllEffects();
  EXPECT_TRUE(audio->isEffectPlaying(looped));
  audio->stopEffect(looped);
  EXPECT_FALSE(audio->isEffectPlaying(looped));
  EXPECT_FALSE(audio->isEffectPaused(looped));

  // A new effect may take the freed channel; the old id must not reach it.
  unsigned next = audio->playEffect(Effect, true);
  audio->stopEffect(looped);
  audio->pauseEffect(looped);
  EXPECT_TRUE(audio->isEffectPlaying(next));
  audio->stopAllEffects();
  EXPECT_FALSE(audio->isEffectPlaying(next));
}

TEST_F(SdlAudioTest, EffectIdsStayUniqueWhenChannelsAreReused) {
  auto small = std::move(audio);
  small.reset();
  audio = SdlAudio::create(2);  // two channels: every third effect reuses one
  ASSERT_NE(audio, nullptr);
  std::vector<unsigned> ids;
  for (int i = 0; i < 6; ++i) {
    audio->stopAllEffects();
    ids.push_back(audio->playEffect(Effect, true));
  }
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
  for (size_t i = 0; i + 1 < ids.size(); ++i) EXPECT_FALSE(audio->isEffectPlaying(ids[i]));
  EXPECT_TRUE(audio->isEffectPlaying(ids.back()));
}

TEST_F(SdlAudioTest, PitchPlaysAResampledCopy) {
  SdlAudio::Pcm plain = audio->decode(Effect);
  ASSERT_FALSE(plain.samples.empty());
  const int ch = plain.channels;
  const size_t frames = plain.samples.size() / ch;
  auto at = [&](const SdlAudio::Pcm& p, size_t frame, int c) {
    return int(p.samples[frame * ch + c]);
  };

  // An octave up takes every other frame.
  SdlAudio::Pcm up = audio->decode(Effect, 2.0f);
  ASSERT_EQ(up.samples.size() / ch, (frames - 1) / 2 + 1);
  for (size_t f = 0; f < up.samples.size() / ch; ++f)
    for (int c = 0; c < ch; ++c) ASSERT_EQ(at(up, f, c), at(plain, 2 * f, c)) << "frame " << f;

  // An octave down keeps every frame and puts the midpoint between neighbours.
  SdlAudio::Pcm down = audio->decode(Effect, 0.5f);
  ASSERT_EQ(down.samples.size() / ch, 2 * (frames - 1) + 1);
  for (size_t f = 0; f + 1 < frames; ++f)
    for (int c = 0; c < ch; ++c) {
      ASSERT_EQ(at(down, 2 * f, c), at(plain, f, c)) << "frame " << f;
      double mid = (at(plain, f, c) + at(plain, f + 1, c)) / 2.0;
      ASSERT_NEAR(at(down, 2 * f + 1, c), mid, 0.5) << "frame " << f;
    }

  // Pitched effects play; a pitch that is not positive is logged and plays at 1.
  unsigned upId = audio->playEffect(Effect, true, 2.0f);
  unsigned badId = audio->playEffect(Effect, true, -1.0f);
  EXPECT_TRUE(audio->isEffectPlaying(upId));
  EXPECT_TRUE(audio->isEffectPlaying(badId));
  audio->stopAllEffects();
}

TEST_F(SdlAudioTest, MusicPlaysLoopsPausesAndStops) {
  audio->setMusicVolume(0.5f);
  audio->playMusic(Loop, true);
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->pauseMusic();
  EXPECT_TRUE(audio->isMusicPaused());
  EXPECT_FALSE(audio->isMusicPlaying());
  audio->resumeMusic();
  EXPECT_TRUE(audio->isMusicPlaying());
  EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.5f);
  audio->stopMusic();
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_FALSE(audio->isMusicPaused());

  // Played once, a short file ends by itself.
  audio->playMusic(Effect, false);
  EXPECT_TRUE(eventually([&] { return !audio->isMusicPlaying(); }));
}

TEST_F(SdlAudioTest, MissingFilesAndUnknownIdsAreLoggedAndIgnored) {
  std::vector<std::string> lines;
  auto previous = engine::setLogSink(
      [&](engine::LogLevel, const std::string&, const std::string& t) { lines.push_back(t); });
  audio->playMusic(Loop, true);
  audio->playMusic("no_such_bgm.mp3", true);  // the current music goes on
  unsigned id = audio->playEffect("no_such_effect.mp3");
  audio->preloadEffect("no_such_preload.mp3");
  audio->stopEffect(4000000000u);
  engine::setLogSink(previous);

  EXPECT_EQ(id, Audio::NoEffect);
  EXPECT_TRUE(audio->isMusicPlaying());
  auto logged = [&](const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("playMusic: file not found: no_such_bgm.mp3"));
  EXPECT_TRUE(logged("playEffect: file not found: no_such_effect.mp3"));
  EXPECT_TRUE(logged("preloadEffect: file not found: no_such_preload.mp3"));
  EXPECT_TRUE(logged("stopEffect: unknown effect id 4000000000"));
}

// At the end of the process the sounds stop and are freed, but the device is left open for the
// exit to end, rather than closed and waited for.
TEST_F(SdlAudioTest, CloseForExitStopsEverythingAndLeavesTheDeviceOpen) {
  const unsigned looped = audio->playEffect(Effect, true);
  audio->playMusic(Loop, true);
  ASSERT_TRUE(audio->isEffectPlaying(looped));
  ASSERT_TRUE(audio->isMusicPlaying());
  audio->closeForExit();
  EXPECT_FALSE(audio->isEffectPlaying(looped));
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0);
  audio.reset();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_NE(Mix_QuerySpec(&rate, &format, &channels), 0) << "the device was closed";
  // This process goes on: close it here so the other cases start from a closed mixer.
  while (Mix_QuerySpec(&rate, &format, &channels) != 0) Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
