/*
 * Drives the recording audio backend directly and through the process-wide audio instance, then
 * checks what it remembers. Each request is kept as a call record, while effect and music states
 * are tracked beside it, so a rejected or redundant request still shows up in the record though
 * the state stays put. Effect ids come from one counter shared by the whole process, so the tests
 * capture ids as they are returned and expect no fixed values. Tests that swap the shared instance
 * put the silent backend back before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Log.h"
#include "support/LogCapture.h"

using engine::Audio;
using engine::AudioCall;
using engine::RecorderAudio;
using Op = engine::AudioCall::Op;
using Effect = engine::RecorderAudio::EffectState;
using Music = engine::RecorderAudio::MusicState;

using support::LogCapture;

// Compares the calls as text, so a lost, reordered or altered argument shows up as a readable
// difference between two lists.
TEST(RecorderAudio, KeepsEveryCallInOrderWithItsArguments) {
  RecorderAudio a;
  a.preloadEffect("hit.mp3");
  a.playMusic("bgm.mp3", true);
  a.setMusicVolume(0.5f);
  unsigned id = a.playEffect("jump.mp3", true, 1.5f, -0.25f, 0.75f);
  a.pauseEffect(id);
  a.resumeEffect(id);
  a.stopEffect(id);
  a.setEffectsVolume(0.2f);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.stopAllEffects();
  a.pauseMusic();
  a.resumeMusic();
  a.stopMusic();

  std::vector<std::string> got;
  for (const AudioCall& c : a.calls()) got.push_back(c.describe());
  // The id depends on how many effects earlier tests started, so it is spliced into the expected
  // text at run time.
  std::string idText = std::to_string(id);
  std::vector<std::string> want = {
      "preloadEffect(hit.mp3)",
      "playMusic(bgm.mp3, loop=1)",
      "setMusicVolume(0.5)",
      "playEffect(jump.mp3, loop=1, pitch=1.5, pan=-0.25, gain=0.75) -> " + idText,
      "pauseEffect(" + idText + ")",
      "resumeEffect(" + idText + ")",
      "stopEffect(" + idText + ")",
      "setEffectsVolume(0.2)",
      "pauseAllEffects()",
      "resumeAllEffects()",
      "stopAllEffects()",
      "pauseMusic()",
      "resumeMusic()",
      "stopMusic()",
  };
  EXPECT_EQ(got, want);
  // Only playEffect counts here: the preloaded hit.mp3 and the music bgm.mp3 must not appear.
  EXPECT_EQ(a.effectFiles(), std::vector<std::string>{"jump.mp3"});
  ASSERT_EQ(a.callsOf(Op::PlayEffect).size(), 1u);
  EXPECT_EQ(a.callsOf(Op::PlayEffect)[0].id, id);
}

// A fresh recorder is built each round while the set of ids outlives them all, so a counter kept
// per object would repeat its first id in round two and fail the insert.
TEST(RecorderAudio, EffectIdsAreUniqueAcrossBackendsAndNeverReused) {
  std::set<unsigned> seen;
  for (int round = 0; round < 3; ++round) {
    RecorderAudio a;
    for (int i = 0; i < 20; ++i) {
      unsigned id = a.playEffect("e.mp3");
      ASSERT_NE(id, Audio::NoEffect);
      EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
      // Stops the odd-numbered half at once and leaves the rest running, so ids are drawn after
      // both stopped and live effects.
      if (i % 2) a.stopEffect(id);  // a stopped id stays taken
    }
    a.stopAllEffects();
  }
  // The process-wide backend draws from the same counter.
  unsigned fromInstance = Audio::instance().playEffect("e.mp3");
  EXPECT_TRUE(seen.insert(fromInstance).second);
}

// The steps build on one another: each expected pair is the result of every step so far, so
// inserting or moving a row changes what the later rows must say.
TEST(RecorderAudio, EffectStatesFollowTheCalls) {
  // Each step acts on effects a (looping) and b, then the expected states of both.
  struct Step {
    const char* what;
    // A plain function pointer holds only lambdas without captures, which is why the recorder and
    // both ids are passed in as arguments.
    void (*act)(RecorderAudio&, unsigned a, unsigned b);
    Effect a, b;
  };
  const Step steps[] = {
      {"start", [](RecorderAudio&, unsigned, unsigned) {}, Effect::Playing, Effect::Playing},
      {"pause a", [](RecorderAudio& r, unsigned a, unsigned) { r.pauseEffect(a); }, Effect::Paused,
       Effect::Playing},
      {"resume b (playing) changes nothing",
       [](RecorderAudio& r, unsigned, unsigned b) { r.resumeEffect(b); }, Effect::Paused,
       Effect::Playing},
      {"pause all", [](RecorderAudio& r, unsigned, unsigned) { r.pauseAllEffects(); },
       Effect::Paused, Effect::Paused},
      {"resume a", [](RecorderAudio& r, unsigned a, unsigned) { r.resumeEffect(a); },
       Effect::Playing, Effect::Paused},
      {"stop b", [](RecorderAudio& r, unsigned, unsigned b) { r.stopEffect(b); }, Effect::Playing,
       Effect::Stopped},
      {"resume all leaves stopped b",
       [](RecorderAudio& r, unsigned, unsigned) { r.resumeAllEffects(); }, Effect::Playing,
       Effect::Stopped},
      {"pause stopped b", [](RecorderAudio& r, unsigned, unsigned b) { r.pauseEffect(b); },
       Effect::Playing, Effect::Stopped},
      {"stop all", [](RecorderAudio& r, unsigned, unsigned) { r.stopAllEffects(); },
       Effect::Stopped, Effect::Stopped},
  };
  RecorderAudio r;
  unsigned a = r.playEffect("loop.mp3", true);
  unsigned b = r.playEffect("hit.mp3");
  for (const Step& s : steps) {
    s.act(r, a, b);
    EXPECT_EQ(r.effectState(a), s.a) << s.what;
    EXPECT_EQ(r.effectState(b), s.b) << s.what;
  }
  // Both effects are stopped by now, yet their call records can still be looked up by id.
  ASSERT_NE(r.effectCall(a), nullptr);
  EXPECT_TRUE(r.effectCall(a)->loop);
  EXPECT_EQ(r.effectCall(b)->file, "hit.mp3");
}

TEST(RecorderAudio, MusicStateAndVolumes) {
  RecorderAudio r;
  r.pauseMusic();  // nothing playing: stays none
  EXPECT_EQ(r.musicState(), Music::None);
  r.playMusic("a.mp3", false);
  // Starting a second track without stopping the first replaces both the file name and the loop
  // flag.
  r.playMusic("b.mp3", true);
  EXPECT_EQ(r.currentMusic(), "b.mp3");
  EXPECT_TRUE(r.musicLoops());
  r.resumeMusic();  // playing: stays playing
  EXPECT_EQ(r.musicState(), Music::Playing);
  r.pauseMusic();
  EXPECT_EQ(r.musicState(), Music::Paused);
  r.resumeMusic();
  EXPECT_EQ(r.musicState(), Music::Playing);
  r.stopMusic();
  EXPECT_EQ(r.musicState(), Music::None);
  EXPECT_EQ(r.currentMusic(), "");

  // Pairs of requested and stored volume, covering both ends of the 0 to 1 range and beyond. The
  // check after the loop picks the second recorded call, so the -1 row has to stay second.
  const struct {
    float in, out;
  } volumes[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& v : volumes) {
    r.setMusicVolume(v.in);
    r.setEffectsVolume(v.in);
    EXPECT_FLOAT_EQ(r.getMusicVolume(), v.out) << v.in;
    EXPECT_FLOAT_EQ(r.getEffectsVolume(), v.out) << v.in;
  }
  // The calls keep what was asked for, not the clamped value.
  EXPECT_FLOAT_EQ(r.callsOf(Op::SetMusicVolume)[1].volume, -1.0f);
}

TEST(RecorderAudio, UnknownIdsAndMissingFilesAreLoggedAndIgnored) {
  // Has to exist before the first bad call, or that call's message would not be captured.
  LogCapture log;
  RecorderAudio r(/*checkFiles=*/true);  // no search paths: every file is missing
  // Ids are shared across the process, so a small number might really have been handed out; this
  // one is far above what the tests reach and still fits 32 unsigned bits.
  unsigned never = 4000000000u;
  r.stopEffect(never);
  r.pauseEffect(never);
  r.resumeEffect(never);
  EXPECT_TRUE(log.has("stopEffect: unknown effect id 4000000000"));
  EXPECT_TRUE(log.has("pauseEffect: unknown effect id 4000000000"));
  EXPECT_TRUE(log.has("resumeEffect: unknown effect id 4000000000"));
  EXPECT_EQ(r.effectState(never), Effect::Unknown);

  EXPECT_EQ(r.playEffect("nowhere.mp3"), Audio::NoEffect);
  EXPECT_TRUE(log.has("playEffect: file not found: nowhere.mp3"));
  r.playMusic("nowhere_bgm.mp3", true);
  EXPECT_TRUE(log.has("playMusic: file not found: nowhere_bgm.mp3"));
  EXPECT_EQ(r.musicState(), Music::None);
  r.preloadEffect("");
  EXPECT_TRUE(log.has("preloadEffect: no file name given"));
  EXPECT_TRUE(r.preloaded().empty());
  EXPECT_TRUE(r.playingEffects().empty());
  // Still recorded, so a test sees what the game asked for.
  EXPECT_EQ(r.effectFiles(), std::vector<std::string>{"nowhere.mp3"});

  // Stopping the "nothing started" id is quiet: games stop what may never have played.
  size_t before = log.lines.size();
  // Earlier calls already logged, so quiet is judged by the line count staying the same, not by an
  // empty log.
  r.stopEffect(Audio::NoEffect);
  EXPECT_EQ(log.lines.size(), before);
}

TEST(Audio, TheInstanceIsTheBackendSetLast) {
  auto owned = std::make_unique<RecorderAudio>();
  // Ownership moves into the instance on the next line, so the raw pointer is taken first and is
  // used only while this recorder is the one set.
  RecorderAudio* recorder = owned.get();
  Audio::setInstance(std::move(owned));
  Audio::instance().playMusic("bgm.mp3", true);
  unsigned id = Audio::instance().playEffect("hit.mp3");
  ASSERT_EQ(recorder->calls().size(), 2u);
  EXPECT_EQ(recorder->effectState(id), Effect::Playing);
  EXPECT_EQ(&Audio::instance(), recorder);

  Audio::setInstance(nullptr);  // back to the silent backend
  EXPECT_NE(dynamic_cast<engine::NullAudio*>(&Audio::instance()), nullptr);
  EXPECT_EQ(Audio::instance().playEffect(""), Audio::NoEffect);
  EXPECT_NE(Audio::instance().playEffect("hit.mp3"), Audio::NoEffect);
  // The silent backend keeps the volumes, clamped, as the others do.
  Audio::instance().setMusicVolume(3.0f);
  // A value other than the default of 1, so the last check can tell a new backend from one that
  // was kept.
  Audio::instance().setEffectsVolume(0.4f);
  EXPECT_FLOAT_EQ(Audio::instance().getMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Audio::instance().getEffectsVolume(), 0.4f);
  Audio::setInstance(nullptr);  // a new backend starts at full volume
  EXPECT_FLOAT_EQ(Audio::instance().getEffectsVolume(), 1.0f);
}

// A host that never chose a backend hears nothing: the log says so once, not per call. A
// backend chosen, even the null one, is not announced.
TEST(Audio, SaysOnceWhenNoBackendWasSet) {
  auto count = [](const LogCapture& log) {
    int n = 0;
    // The comparison yields 0 or 1, so this adds one for each matching line.
    for (const auto& l : log.lines) n += l.find("no audio backend set") != std::string::npos;
    return n;
  };
  {
    Audio::reset();
    LogCapture log;
    Audio::instance().setEffectsVolume(0.4f);
    Audio::instance().playMusic("bgm.mp3", true);
    Audio::instance().playEffect("hit.mp3");
    EXPECT_EQ(count(log), 1);
    EXPECT_TRUE(log.has("audio: "));
  }
  {
    // Returns to the state where nothing was chosen; otherwise the notice already given above
    // could explain a count of zero.
    Audio::reset();
    LogCapture log;
    Audio::setInstance(nullptr);
    Audio::instance().playEffect("hit.mp3");
    Audio::setInstance(std::make_unique<RecorderAudio>());
    Audio::instance().playEffect("hit.mp3");
    EXPECT_EQ(count(log), 0);
  }
  Audio::setInstance(nullptr);
}

TEST(RecorderAudio, EffectsPastItsReservedRoomAreFoundByTheirOwnIds) {
  // Ids handed out by another backend in between leave gaps this one must not fill.
  RecorderAudio r;
  RecorderAudio other;
  std::vector<unsigned> mine, theirs;
  // Runs 300 effects beyond the reserved room, so lookups are tested on both sides of that limit.
  for (size_t i = 0; i < RecorderAudio::kReserved + 300; ++i) {
    mine.push_back(r.playEffect("e" + std::to_string(i) + ".mp3"));
    if (i % 7 == 0) theirs.push_back(other.playEffect("x.mp3"));
    if (i % 3 == 0) r.stopEffect(mine.back());
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    const AudioCall* c = r.effectCall(mine[i]);
    ASSERT_NE(c, nullptr) << "effect " << i;
    EXPECT_EQ(c->file, "e" + std::to_string(i) + ".mp3");
    EXPECT_EQ(r.effectState(mine[i]), i % 3 == 0 ? Effect::Stopped : Effect::Playing) << i;
  }
  for (unsigned id : theirs) EXPECT_EQ(r.effectState(id), Effect::Unknown) << id;
  // Past the newest id of either recorder, so it tests a lookup beyond the end as well as in the
  // gaps.
  EXPECT_EQ(r.effectState(mine.back() + 1000), Effect::Unknown);
  const std::vector<unsigned> playing = r.playingEffects();
  // Every third effect from index 0 was stopped, which is the size divided by 3, rounded up. For
  // 301 effects that is 303 / 3 = 101 stopped and 200 playing.
  ASSERT_EQ(playing.size(), mine.size() - (mine.size() + 2) / 3);
  // Strictly rising ids mean the list is in starting order and holds no duplicates.
  for (size_t k = 1; k < playing.size(); ++k) EXPECT_LT(playing[k - 1], playing[k]);
  // One record per play plus one per stop, 301 + 101 = 402 in the same example; the state lookups
  // above add none.
  EXPECT_EQ(r.calls().size(), mine.size() + (mine.size() + 2) / 3);
}
