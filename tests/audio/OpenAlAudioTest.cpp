// The OpenAL backend heard through its loopback device: every check reads the rendered samples.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive/AssetSource.h"
#include "engine/audio/openal/Mp3Decoder.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/files/FolderSource.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::FileSystem;
using engine::OpenAlAudio;

namespace {

const char* const Tone = "tone.mp3";  // 0.5 s of 441 Hz, mono
const char* const Hum = "hum.mp3";    // 2 s, 441 Hz left, 882 Hz right
constexpr int Frame = 735;            // samples of one 1/60 s frame at 44100 Hz

struct LogCapture {
  std::vector<std::string> lines;
  engine::LogSink previous;
  LogCapture() {
    previous =
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { lines.push_back(tag + ": " + text); });
  }
  ~LogCapture() { engine::setLogSink(previous); }
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// Interleaved stereo, as rendered.
struct Mix {
  std::vector<float> s;
  size_t frames() const { return s.size() / 2; }
  float at(size_t f, int c) const { return s[2 * f + c]; }
  void append(const Mix& m) { s.insert(s.end(), m.s.begin(), m.s.end()); }
};

// n frames of play, rendered as the host does: advance(1/60) each.
Mix play(OpenAlAudio& a, int n) {
  Mix m;
  a.setCapture(
      [&m](const float* stereo, int count) { m.s.insert(m.s.end(), stereo, stereo + 2 * count); });
  for (int i = 0; i < n; ++i) a.advance(1.0 / 60);
  a.setCapture(nullptr);
  return m;
}

float peak(const Mix& m, int c, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t f = from; f < std::min(to, m.frames()); ++f) p = std::max(p, std::fabs(m.at(f, c)));
  return p;
}

double rms(const Mix& m, int c, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, m.frames());
  for (size_t f = from; f < to; ++f) sum += double(m.at(f, c)) * m.at(f, c);
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The first and one past the last frame louder than a threshold on channel c; {0, 0} if none.
std::pair<size_t, size_t> soundSpan(const Mix& m, int c, float threshold = 0.01f) {
  size_t first = SIZE_MAX, last = 0;
  for (size_t f = 0; f < m.frames(); ++f)
    if (std::fabs(m.at(f, c)) > threshold) {
      first = std::min(first, f);
      last = f + 1;
    }
  return first == SIZE_MAX ? std::make_pair(size_t(0), size_t(0)) : std::make_pair(first, last);
}

// Rising zero crossings per second over [from, to).
double frequency(const Mix& m, int c, size_t from, size_t to) {
  int rises = 0;
  size_t firstRise = 0, lastRise = 0;
  for (size_t f = from + 1; f < to; ++f)
    if (m.at(f - 1, c) < 0 && m.at(f, c) >= 0) {
      if (rises == 0) firstRise = f;
      lastRise = f;
      ++rises;
    }
  return rises > 1 ? (rises - 1) * 44100.0 / double(lastRise - firstRise) : 0;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class OpenAlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileSystem::instance().reset();
    FileSystem::instance().setSearchPaths({AUDIO_FIXTURES});
    audio = open();
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    audio.reset();
    FileSystem::instance().reset();
    if (!tmp.empty()) fs::remove_all(tmp);
  }
  static std::unique_ptr<OpenAlAudio> open(int voices = OpenAlAudio::kVoices) {
    return OpenAlAudio::openLoopback(voices);
  }
  // A folder of its own for files a test writes.
  fs::path folder() {
    if (tmp.empty()) {
      tmp = fs::temp_directory_path() / ("openal-test-" + std::to_string(getpid()));
      fs::create_directories(tmp);
    }
    return tmp;
  }
  std::unique_ptr<OpenAlAudio> audio;
  fs::path tmp;
};

}  // namespace

// The music streams as the file is: across the loop's seam the rendered samples are the file's
// own, in order, with nothing inserted, and the step over the seam is no larger than the file's
// largest step anywhere (no click).
TEST_F(OpenAlAudioTest, MusicLoopsWithoutGapOrClick) {
  std::vector<int16_t> pcm;
  int rate = 0, channels = 0;
  std::string error;
  ASSERT_TRUE(engine::Mp3Decoder::decodeAll(readAll(fs::path(AUDIO_FIXTURES) / Hum), pcm, rate,
                                            channels, error))
      << error;
  ASSERT_EQ(channels, 2);
  const size_t length = pcm.size() / 2;  // 88200 frames

  audio->playMusic(Hum, true);
  const Mix m = play(*audio, 60 * 5 / 2);  // 2.5 s: one seam
  ASSERT_GE(m.frames(), length + 22050);
  float worst = 0, maxStep = 0;
  for (size_t f = 0; f < m.frames(); ++f)
    for (int c = 0; c < 2; ++c) {
      const float want = pcm[(f % length) * 2 + c] / 32768.0f;
      worst = std::max(worst, std::fabs(m.at(f, c) - want));
      if (f > 0 && f != length) maxStep = std::max(maxStep, std::fabs(m.at(f, c) - m.at(f - 1, c)));
    }
  EXPECT_LT(worst, 1e-4f) << "the rendered music is not the file's samples, in order";
  for (int c = 0; c < 2; ++c)
    EXPECT_LE(std::fabs(m.at(length, c) - m.at(length - 1, c)), maxStep) << "a click at the seam";
  EXPECT_GT(rms(m, 0, length - 2000, length + 2000), 0.5 * rms(m, 0, 10000, 14000) * 0.1)
      << "a gap at the seam";
  EXPECT_TRUE(audio->isMusicPlaying());
}

// The volume scales the level of the music playing now, from the next frame on.
TEST_F(OpenAlAudioTest, MusicVolumeScalesItsLevelAtOnce) {
  for (float v : {1.0f, 0.5f, 0.25f, 0.0f}) {
    auto a = open();
    a->playMusic(Hum, true);
    const Mix before = play(*a, 12);
    a->setMusicVolume(v);
    const Mix after = play(*a, 12);
    const double level = rms(before, 0, 6 * Frame, 12 * Frame);
    ASSERT_GT(level, 0.05) << v;
    // A short ramp at the change is allowed; by the frame after, the level is the new one.
    EXPECT_NEAR(rms(after, 0, Frame, 12 * Frame) / level, v, 0.02) << v;
    EXPECT_NEAR(rms(after, 1, Frame, 12 * Frame) / rms(before, 1, 6 * Frame, 12 * Frame), v, 0.02)
        << v;
  }
}

// Pause is silent; resume continues the same waveform from where it stopped: what follows the
// resume is what followed the pause in a run that never paused.
TEST_F(OpenAlAudioTest, MusicPauseIsSilentAndResumeContinuesWhereItStopped) {
  audio->playMusic(Hum, true);
  const Mix start = play(*audio, 20);
  audio->pauseMusic();
  const Mix paused = play(*audio, 20);
  audio->resumeMusic();
  const Mix resumed = play(*audio, 20);

  auto straight = open();
  straight->playMusic(Hum, true);
  const Mix ref = play(*straight, 40);

  for (size_t f = 0; f < start.frames(); ++f) ASSERT_EQ(start.at(f, 0), ref.at(f, 0)) << f;
  EXPECT_EQ(peak(paused, 0, Frame / 2), 0.0f) << "sound while paused";
  EXPECT_EQ(peak(paused, 1, Frame / 2), 0.0f) << "sound while paused";
  float worst = 0;
  for (size_t f = 256; f < resumed.frames(); ++f)
    for (int c = 0; c < 2; ++c)
      worst = std::max(worst, std::fabs(resumed.at(f, c) - ref.at(start.frames() + f, c)));
  EXPECT_LT(worst, 1e-3f) << "resume did not continue where the pause stopped";
  EXPECT_GT(rms(resumed, 0, 256, resumed.frames()), 0.05);
}

// Pitch 2 plays the tone in half the time at twice the frequency; 0.5 the other way.
TEST_F(OpenAlAudioTest, PitchScalesLengthAndFrequency) {
  struct Case {
    float pitch;
    double seconds, hertz;
  } cases[] = {{1.0f, 0.5, 441}, {2.0f, 0.25, 882}, {0.5f, 1.0, 220.5}};
  for (const Case& c : cases) {
    audio->stopAllEffects();
    ASSERT_NE(audio->playEffect(Tone, false, c.pitch), Audio::NoEffect);
    const Mix m = play(*audio, static_cast<int>(60 * (c.seconds + 0.2)));
    const auto span = soundSpan(m, 0);
    EXPECT_NEAR(double(span.second - span.first) / 44100, c.seconds, 0.01 * c.seconds + 0.004)
        << "pitch " << c.pitch;
    const size_t mid = (span.first + span.second) / 2, quarter = (span.second - span.first) / 4;
    EXPECT_NEAR(frequency(m, 0, mid - quarter, mid + quarter), c.hertz, c.hertz * 0.01)
        << "pitch " << c.pitch;
  }
}

// A mono effect is placed by pan: -1 on the left only, 1 on the right only, 0 on both equally.
TEST_F(OpenAlAudioTest, PanPlacesMonoEffectsLeftToRight) {
  struct Case {
    float pan;
    bool left, right;
  } cases[] = {{-1.0f, true, false}, {1.0f, false, true}, {0.0f, true, true}, {-0.5f, true, true}};
  for (const Case& c : cases) {
    audio->stopAllEffects();
    audio->playEffect(Tone, false, 1.0f, c.pan);
    const Mix m = play(*audio, 20);
    EXPECT_EQ(peak(m, 0) > 0.01f, c.left) << "pan " << c.pan << " left " << peak(m, 0);
    EXPECT_EQ(peak(m, 1) > 0.01f, c.right) << "pan " << c.pan << " right " << peak(m, 1);
    if (!c.left) {
      EXPECT_EQ(peak(m, 0), 0.0f) << "pan " << c.pan;
    }
    if (!c.right) {
      EXPECT_EQ(peak(m, 1), 0.0f) << "pan " << c.pan;
    }
    if (c.pan == 0.0f) {
      EXPECT_FLOAT_EQ(peak(m, 0), peak(m, 1));
    }
    if (c.pan == -0.5f) {
      EXPECT_GT(peak(m, 0), 2 * peak(m, 1));
    }
  }
}

// An effect's gain and the effects volume multiply, and a change of the volume reaches the
// effects that are already playing.
TEST_F(OpenAlAudioTest, GainAndEffectsVolumeScaleEffectsPlayingNow) {
  audio->playEffect(Tone, true);
  const double full = rms(play(*audio, 10), 0, 2 * Frame, 10 * Frame);
  ASSERT_GT(full, 0.05);
  audio->stopAllEffects();
  struct Case {
    float gain, volume;
  } cases[] = {{0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.0f}};
  for (const Case& c : cases) {
    audio->setEffectsVolume(1.0f);
    unsigned id = audio->playEffect(Tone, true, 1.0f, 0.0f, c.gain);
    play(*audio, 4);
    audio->setEffectsVolume(c.volume);  // while it plays
    const Mix m = play(*audio, 10);
    EXPECT_NEAR(rms(m, 0, Frame, 10 * Frame) / full, c.gain * c.volume, 0.02)
        << "gain " << c.gain << " volume " << c.volume;
    audio->stopEffect(id);
  }
}

// Stop, pause and resume by id and all at once, heard in the next frame: a stop or a pause is
// silent before the frame's buffer ends; resume brings the effect back.
TEST_F(OpenAlAudioTest, StopPauseAndResumeAreHeardWithinOneFrame) {
  struct Case {
    const char* name;
    std::function<void(OpenAlAudio&, unsigned)> silence, back;
  } cases[] = {
      {"stopEffect", [](OpenAlAudio& a, unsigned id) { a.stopEffect(id); }, nullptr},
      {"stopAllEffects", [](OpenAlAudio& a, unsigned) { a.stopAllEffects(); }, nullptr},
      {"pauseEffect", [](OpenAlAudio& a, unsigned id) { a.pauseEffect(id); },
       [](OpenAlAudio& a, unsigned id) { a.resumeEffect(id); }},
      {"pauseAllEffects", [](OpenAlAudio& a, unsigned) { a.pauseAllEffects(); },
       [](OpenAlAudio& a, unsigned) { a.resumeAllEffects(); }},
      {"pauseDevice", [](OpenAlAudio& a, unsigned) { a.pauseDevice(); },
       [](OpenAlAudio& a, unsigned) { a.resumeDevice(); }},
  };
  for (const Case& c : cases) {
    audio->stopAllEffects();
    const unsigned id = audio->playEffect(Tone, true);
    ASSERT_GT(peak(play(*audio, 3), 0), 0.05f) << c.name;
    c.silence(*audio, id);
    const Mix next = play(*audio, 1);
    EXPECT_EQ(peak(next, 0, Frame / 2), 0.0f) << c.name << ": still sounding half a frame on";
    EXPECT_EQ(peak(play(*audio, 5), 0), 0.0f) << c.name;
    // The device's pause holds every sound where it is; the others end or pause the effect.
    if (std::string(c.name) != "pauseDevice") {
      EXPECT_FALSE(audio->isEffectPlaying(id)) << c.name;
    }
    if (!c.back) continue;
    c.back(*audio, id);
    EXPECT_GT(peak(play(*audio, 2), 0), 0.05f) << c.name << ": not back after resuming";
  }
}

// With every voice busy a new effect takes the voice of the oldest effect that does not loop;
// when every voice loops it is refused with NoEffect and one log line, and the loops go on.
TEST_F(OpenAlAudioTest, EveryVoiceBusyTakesTheOldestNonLoopingOrRefuses) {
  auto a = open(3);
  ASSERT_EQ(a->voiceCount(), 3);
  const unsigned loop1 = a->playEffect(Tone, true, 1.0f, -1.0f);
  const unsigned older = a->playEffect(Tone, false, 1.0f, 1.0f);
  const unsigned newer = a->playEffect(Tone, false, 0.5f, 1.0f);
  play(*a, 1);
  const unsigned taker = a->playEffect(Tone, false, 1.0f, 1.0f);
  ASSERT_NE(taker, Audio::NoEffect);
  EXPECT_FALSE(a->isEffectPlaying(older)) << "the oldest non-looping effect keeps its voice";
  EXPECT_TRUE(a->isEffectPlaying(newer));
  EXPECT_TRUE(a->isEffectPlaying(loop1)) << "a looping effect lost its voice";
  EXPECT_TRUE(a->isEffectPlaying(taker));

  a->stopEffect(newer);
  a->stopEffect(taker);
  const unsigned loop2 = a->playEffect(Tone, true, 1.0f, -1.0f);
  const unsigned loop3 = a->playEffect(Tone, true, 1.0f, -1.0f);
  ASSERT_NE(loop3, Audio::NoEffect);
  LogCapture log;
  EXPECT_EQ(a->playEffect(Tone, false, 1.0f, 1.0f), Audio::NoEffect);
  EXPECT_EQ(log.count("all 3 voices play looping effects"), 1) << log.lines.size();
  EXPECT_EQ(log.lines.size(), 1u);
  const Mix m = play(*a, 10);
  EXPECT_GT(peak(m, 0), 0.05f) << "the loops stopped";
  EXPECT_EQ(peak(m, 1), 0.0f) << "the refused effect plays";
  for (unsigned id : {loop1, loop2, loop3}) EXPECT_TRUE(a->isEffectPlaying(id));
}

// Ids are unique for the life of the process: across backends, and when voices are reused.
TEST_F(OpenAlAudioTest, IdsAreNeverReused) {
  std::vector<unsigned> ids;
  for (int round = 0; round < 2; ++round) {
    auto a = open(2);
    for (int i = 0; i < 5; ++i) ids.push_back(a->playEffect(Tone));
  }
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
  EXPECT_NE(ids.front(), Audio::NoEffect);
}

// Each kind of bad file: one log line naming it, nothing plays, and the other sounds go on with
// exactly the samples they have without the bad call.
TEST_F(OpenAlAudioTest, BadFilesAreLoggedOnceAndLeaveTheRestPlaying) {
  const std::string tone = readAll(fs::path(AUDIO_FIXTURES) / Tone);
  const fs::path dir = folder();
  std::ofstream(dir / "truncated.mp3", std::ios::binary) << tone.substr(0, tone.size() * 2 / 5);
  std::string damaged = tone;
  std::fill(damaged.begin() + damaged.size() / 3, damaged.begin() + damaged.size() / 2, '\x55');
  std::ofstream(dir / "damaged.mp3", std::ios::binary) << damaged;
  std::ofstream(dir / "text.mp3") << "this is a text file, not a sound\n";
  std::ofstream(dir / "picture.mp3", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << std::string(3000, '\x7f');
  std::ofstream(dir / "empty.mp3", std::ios::binary) << "";
  FileSystem::instance().setSearchPaths({AUDIO_FIXTURES, dir.string()});

  struct Case {
    const char* file;
    const char* logged;
  } cases[] = {
      {"missing.mp3", "file not found: missing.mp3"},
      {"", "no file name given"},
      {"truncated.mp3", "truncated.mp3: damaged or truncated"},
      {"damaged.mp3", "damaged.mp3: damaged or truncated"},
      {"text.mp3", "text.mp3: not audio"},
      {"picture.mp3", "picture.mp3: not audio"},
      {"empty.mp3", "empty.mp3: the file is empty"},
  };
  // What the other sounds give on their own.
  auto others = [](OpenAlAudio& a) {
    a.playMusic(Hum, true);
    a.playEffect(Tone, true, 1.0f, -1.0f);
  };
  auto clean = open();
  others(*clean);
  const Mix ref = play(*clean, 12);
  ASSERT_GT(peak(ref, 0), 0.05f);

  for (const Case& c : cases) {
    for (const char* call : {"playEffect", "playMusic"}) {
      auto a = open();
      others(*a);
      LogCapture log;
      if (std::string(call) == "playEffect") {
        EXPECT_EQ(a->playEffect(c.file), Audio::NoEffect) << c.file;
        a->preloadEffect(c.file);  // known bad: no second line for the same decode
        if (*c.file && std::string(c.file) != "missing.mp3") {
          EXPECT_EQ(a->playEffect(c.file), Audio::NoEffect) << c.file;
        }
      }
      Mix m = play(*a, 6);
      if (std::string(call) == "playMusic") {
        // The bad music replaces the good one: the music goes silent, the effect plays on.
        a->playMusic(c.file, true);
        m.append(play(*a, 6));
      } else {
        m.append(play(*a, 6));
      }
      const int lines = log.count(c.logged);
      if (std::string(call) == "playEffect" && (std::string(c.file) == "missing.mp3" || !*c.file))
        EXPECT_GE(lines, 1) << call << " " << c.file;  // logged at each call that names it
      else
        EXPECT_EQ(lines, 1) << call << " " << c.file << ": " << log.lines.size() << " lines";
      for (const auto& l : log.lines) EXPECT_NE(l.find(c.logged), std::string::npos) << l;
      if (std::string(call) == "playEffect") {
        for (size_t f = 0; f < m.frames(); ++f)
          ASSERT_EQ(m.at(f, 0), ref.at(f, 0)) << c.file << ": the other sounds changed";
      } else {
        const bool bad = *c.file && std::string(c.file) != "missing.mp3";
        if (bad) {
          // Right channel: only the music (the effect is hard left): silent once replaced.
          EXPECT_EQ(peak(m, 1, 7 * Frame), 0.0f) << c.file << ": bad music plays";
        }
        EXPECT_GT(peak(m, 0, 7 * Frame), 0.05f) << c.file << ": the effect stopped";
      }
    }
  }
}

// Sounds read from a zip (as from an APK) play exactly the samples they play from the folder,
// whether the archive stores them (an APK's media) or deflates them; the music streams from the
// entry either way.
TEST_F(OpenAlAudioTest, AZipSourcePlaysTheSameSamplesAsTheFolder) {
  const fs::path zipPath = folder() / "sounds.zip";
  const std::string tone = readAll(fs::path(AUDIO_FIXTURES) / Tone);
  const std::string hum = readAll(fs::path(AUDIO_FIXTURES) / Hum);
  auto render = [] {
    auto a = open();
    a->playMusic(Hum, true);
    a->playEffect(Tone, false, 1.5f, 0.3f);
    Mix m = play(*a, 30);
    EXPECT_TRUE(a->isMusicPlaying());
    return m;
  };
  const Mix fromFolder = render();
  for (const zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
    SCOPED_TRACE(method == ZIP_CM_STORE ? "stored" : "deflated");
    FileSystem::instance().reset();
    int err = 0;
    zip_t* za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (auto& [name, bytes] : {std::make_pair("pub/tone.mp3", &tone), {"pub/hum.mp3", &hum}}) {
      const zip_int64_t i =
          zip_file_add(za, name, zip_source_buffer(za, bytes->data(), bytes->size(), 0), 0);
      ASSERT_GE(i, 0);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(i), method, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
    ASSERT_TRUE(engine::AssetSource::use(zipPath.string() + "!/pub"));
    FileSystem::instance().setSearchPaths({""});
    ASSERT_NE(FileSystem::instance().fullPathFor(Tone).find("sounds.zip"), std::string::npos);
    const Mix fromZip = render();
    ASSERT_EQ(fromZip.frames(), fromFolder.frames());
    EXPECT_GT(peak(fromZip, 0), 0.05f);
    EXPECT_TRUE(fromZip.s == fromFolder.s) << "the zip's sound differs from the folder's";
  }
}

// The music is read from its file as it is decoded: never whole, in pieces much smaller than the
// file, so a long track costs its few queued blocks and not its size.
TEST_F(OpenAlAudioTest, MusicReadsItsFilePieceByPiece) {
  struct Counting : engine::FolderSource {
    struct Stream : engine::FileStream {
      std::unique_ptr<engine::FileStream> in;
      size_t* largest;
      long read(char* buf, size_t n) override {
        *largest = std::max(*largest, n);
        return in->read(buf, n);
      }
      bool seek(uint64_t offset) override { return in->seek(offset); }
      uint64_t tell() const override { return in->tell(); }
      uint64_t size() const override { return in->size(); }
    };
    bool read(const std::string& path, std::string& out) const override {
      ++*wholeReads;
      return FolderSource::read(path, out);
    }
    std::unique_ptr<engine::FileStream> openStream(const std::string& path) const override {
      auto s = std::make_unique<Stream>();
      s->in = FolderSource::openStream(path);
      s->largest = largest;
      return s->in ? std::move(s) : nullptr;
    }
    int* wholeReads;
    size_t* largest;
  };
  int wholeReads = 0;
  size_t largest = 0;
  auto source = std::make_shared<Counting>();
  source->wholeReads = &wholeReads;
  source->largest = &largest;
  FileSystem::instance().mount(source);
  audio->playMusic(Hum, true);
  const Mix m = play(*audio, 150);  // past the 2 s loop's seam
  EXPECT_EQ(wholeReads, 0) << "the music was read whole";
  const size_t fileBytes = readAll(fs::path(AUDIO_FIXTURES) / Hum).size();
  EXPECT_GT(largest, 0u);
  EXPECT_LE(largest, fileBytes / 4) << "of " << fileBytes;
  EXPECT_GT(peak(m, 0, 0, 60 * Frame), 0.05f);
  EXPECT_GT(peak(m, 0, 130 * Frame), 0.05f) << "silent after the seam";
}

// A preload decodes on the decoding thread: the game's thread decodes nothing for it, and a play
// that comes at once waits for the decode and sounds exactly as a play that decoded the file
// itself. Playing one that was not preloaded is a decode on the game's thread, and the counters
// say so. A bad file preloaded is logged once, under preloadEffect, and never plays.
TEST_F(OpenAlAudioTest, PreloadDecodesOffTheGamesThread) {
  engine::LoadCounters::setFrameThread();
  std::ofstream(folder() / "text.mp3") << "this is a text file, not a sound\n";
  FileSystem::instance().setSearchPaths({AUDIO_FIXTURES, folder().string()});
  audio.reset();  // one backend at a time: each makes its context the current one
  auto decodesHere = [] {
    return std::make_pair(Audio::mainThreadDecodes(), engine::LoadCounters::counts().audioDecodes);
  };
  auto scene = [](OpenAlAudio& a) {
    a.playEffect(Tone, false, 1.0f, -0.5f);
    a.playEffect(Hum, true, 1.25f);
    return play(a, 40);
  };
  const auto before = decodesHere();
  Mix decodedHere;
  {
    auto a = open();
    decodedHere = scene(*a);
  }
  const auto afterPlays = decodesHere();
  EXPECT_EQ(afterPlays.first, before.first + 2);
  EXPECT_EQ(afterPlays.second, before.second + 2);
  ASSERT_GT(peak(decodedHere, 0), 0.05f);

  audio = open();
  LogCapture log;
  audio->preloadEffect(Hum);
  audio->preloadEffect(Tone);
  audio->preloadEffect("text.mp3");
  audio->preloadEffect(Tone);  // queued already: decoded once
  const Mix preloaded = scene(*audio);
  EXPECT_EQ(audio->playEffect("text.mp3"), Audio::NoEffect);
  audio->playMusic(Hum, true);  // the music decodes on the streaming thread
  play(*audio, 10);
  EXPECT_EQ(decodesHere(), afterPlays);
  ASSERT_EQ(preloaded.frames(), decodedHere.frames());
  EXPECT_TRUE(preloaded.s == decodedHere.s) << "a preloaded effect sounds different";
  EXPECT_EQ(log.count("preloadEffect: "), 1) << log.lines.size() << " lines";
  EXPECT_EQ(log.count("text.mp3: not audio"), 1);

  // A backend that goes with its preloads still decoding stops the decoder first.
  for (int i = 0; i < 3; ++i) {
    auto a = open();
    for (const char* f : {Hum, Tone, Hum}) a->preloadEffect(f);
  }
}

// Every published mp3 decodes to real sound that starts and ends at silence (so effects do not
// click and loops join cleanly): the decoder leaves out the encoder's padding, so the first and
// last frames are the recipe's own edges.
TEST(Mp3Decoder, EveryPublishedMp3DecodesToCleanSound) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(ARCADE_PUBLISH_DIR))
    if (e.is_regular_file() && e.path().extension() == ".mp3") files.push_back(e.path());
  ASSERT_FALSE(files.empty()) << "nothing published under " << ARCADE_PUBLISH_DIR;
  for (const fs::path& f : files) {
    std::vector<int16_t> s;
    int rate = 0, channels = 0;
    std::string error;
    ASSERT_TRUE(engine::Mp3Decoder::decodeAll(readAll(f), s, rate, channels, error))
        << f << ": " << error;
    const size_t frames = s.size() / channels;
    EXPECT_GT(frames, size_t(rate / 100)) << f << ": under 10 ms of sound";
    auto peak16 = [&s](size_t from, size_t to) {
      int p = 0;
      for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(int(s[i])));
      return p;
    };
    EXPECT_GT(peak16(0, s.size()), 1000) << f << ": silent";
    EXPECT_LT(peak16(0, channels), 400) << f << ": starts with a click";
    EXPECT_LT(peak16(s.size() - channels, s.size()), 400) << f << ": ends with a click";
  }
}
