#pragma once
// OpenAL Soft mixes and plays; libmpg123 decodes. One backend for the desktop and Android
// (OpenAL Soft's own output there is OpenSL ES).
//
// Music streams from its file (read as it is decoded) through a few queued buffers, decoded
// ahead on a streaming thread, never whole; a loop joins without a gap (the decoder is gapless).
// Effects are decoded once per file and kept; each plays on one of a fixed number of voices. Mono
// effects are placed left to right by pan. preloadEffect reads the file and hands its decode to a
// decoding thread, so the game's thread never decodes a preloaded sound: a play that comes before
// the decode is done waits for it, and advance() (or that play) makes the OpenAL buffer of each
// finished one.
//
// Two kinds of device: the default output, and a loopback device that renders into memory
// (ALC_SOFT_loopback): advance(dt) mixes exactly dt's worth of samples (735 frames at 1/60 s)
// and hands them to the capture, so a run with a fixed dt sounds the same every time. In
// loopback the music's next buffers are always queued before a render, so an underrun cannot
// change what is heard.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class Mp3Decoder;

class OpenAlAudio : public Audio {
 public:
  static constexpr int kVoices = 24;
  static constexpr int kRate = 44100;

  // The default output device; null, logged once with the reason, when none opens.
  static std::unique_ptr<OpenAlAudio> openDevice(int voices = kVoices);
  // A device that renders into memory at rate, stereo; null (logged) when OpenAL Soft lacks it.
  static std::unique_ptr<OpenAlAudio> openLoopback(int voices = kVoices, int rate = kRate);
  ~OpenAlAudio() override;

  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned id) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void preloadEffect(const std::string& file) override;
  void pauseDevice() override;
  void resumeDevice() override;
  void advance(double dt) override;

  bool isLoopback() const { return loopback; }
  int sampleRate() const { return rate; }
  // Loopback: mixes frames stereo frames into out (2 * frames floats, left then right). While
  // the device is paused it writes silence and the sounds keep their place.
  void render(float* out, int frames);
  // Loopback: what advance() renders goes here (a WAV file, a test); none drops it.
  using Capture = std::function<void(const float* stereo, int frames)>;
  void setCapture(Capture c) { capture = std::move(c); }

  // What is sounding (tests, the host's checks).
  bool isMusicPlaying() const;
  bool isEffectPlaying(unsigned id) const;  // sounding now: not paused, not ended
  int voiceCount() const { return static_cast<int>(voices.size()); }

 private:
  OpenAlAudio() = default;
  bool start(void* dev, const int* attrs, int voiceCount);
  struct Sound {
    unsigned buffer = 0;
    int channels = 0;
  };
  // The kept sound of a file, decoded on first use (or waited for, when a preload is decoding
  // it); null (logged) when it cannot be had.
  const Sound* sound(const std::string& file, const char* what);
  // Samples decoded from a file's bytes, or the reason they could not be.
  struct Decoded {
    std::string path;
    const char* what = "";
    std::string bytes;  // in: the file, "" when it could not be read
    std::vector<int16_t> samples;
    int rate = 0, channels = 0;
    std::string error;
    bool done = false;
  };
  // Makes the kept sound (an OpenAL buffer, or a remembered failure, logged) of a decode.
  void keep(Decoded& d);
  // Keeps every finished preload (on the game's thread: OpenAL and the log are used there).
  void keepDecoded();
  void decodeLoop();
  struct Voice {
    unsigned source = 0;
    unsigned id = NoEffect;
    bool loop = false;
    float gain = 1;
    uint64_t started = 0;  // order of starting, for taking the oldest
  };
  Voice* voiceOf(unsigned id);
  const Voice* voiceOf(unsigned id) const;
  bool knownId(unsigned id, const char* what) const;
  bool voiceBusy(const Voice& v) const;

  // Music: the streaming thread decodes blocks ahead; feedMusic() moves them into the
  // source's free buffers (the thread does it on a device, render() does it on loopback).
  void streamLoop();
  void feedMusic();
  void reclaimMusicBuffers();
  void clearMusicSource();

  void* device = nullptr;   // ALCdevice
  void* context = nullptr;  // ALCcontext
  bool loopback = false, devicePaused = false, directChannels = false;
  int rate = kRate;
  double frameCarry = 0;
  Capture capture;
  std::vector<float> scratch;
  std::map<std::string, Sound> sounds;  // by resolved path

  // Preloads: decoded in order on the decoding thread, under decodeLock.
  std::mutex decodeLock;
  std::condition_variable decodeWake, decodeDone;
  std::deque<std::unique_ptr<Decoded>> decodes;  // queued, decoding or done, not yet kept
  bool decodeQuit = false;
  std::thread decodeThread;
  std::vector<Voice> voices;
  uint64_t startCount = 0;

  static constexpr int kMusicBuffers = 4;
  static constexpr int kBlockFrames = 4096;
  unsigned musicSource = 0;
  unsigned musicBuffers[kMusicBuffers] = {};
  std::vector<unsigned> freeMusicBuffers;

  // Shared with the streaming thread, under musicLock.
  mutable std::mutex musicLock;
  std::condition_variable musicWake;
  uint64_t musicGeneration = 0;  // a new one for each playMusic and stopMusic
  std::string musicPath;         // to open; "" when none
  bool musicLoop = false;
  bool musicOpen = false;     // the thread has opened the current music
  bool musicEnded = false;    // decoded to its end (or failed): nothing more will come
  bool musicPaused = false;   // by pauseMusic
  bool musicStarted = false;  // its source was played at least once
  int musicChannels = 0, musicRate = 0;
  std::deque<std::vector<int16_t>> musicBlocks;  // decoded, waiting for a buffer
  bool quitting = false;
  std::thread streamer;
};

}  // namespace engine
