#pragma once
// SDL2_mixer backend: mp3, ogg and wav through one mixer opened at 44100 Hz, 16-bit stereo.
// Effects are decoded once per file and kept (preloadEffect decodes ahead); a pitch other than 1
// plays a resampled copy. Tests run it on SDL's dummy driver (SDL_AUDIODRIVER=dummy), which
// mixes for real without a device.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public Audio {
 public:
  // Opens the mixer; null (logged) when SDL's audio cannot start.
  static std::unique_ptr<SdlAudio> create(int channels = 32);
  ~SdlAudio() override;

  // For the end of the process: stops every sound and pauses the device, so the mixer no longer
  // runs; the destructor then frees the sounds but leaves the device open. Closing it would
  // wait for SDL's audio thread to drain (two buffers' sleep, ~46 ms); the process's exit ends
  // that thread instead. The mixer does not open again in this process after this.
  void closeForExit();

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

  // What the mixer is doing (for the host's checks and tests).
  bool isMusicPlaying() const;
  bool isMusicPaused() const;
  bool isEffectPlaying(unsigned id) const;  // sounding now (not paused, not ended)
  bool isEffectPaused(unsigned id) const;

  // A file decoded as the mixer plays it at a pitch: interleaved 16-bit samples at the mixer's
  // rate and channel count. Empty (logged) when the file is missing or does not decode.
  struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
  };
  Pcm decode(const std::string& file, float pitch = 1.0f);

 private:
  SdlAudio() = default;
  struct Sound;
  // The decoded sound of a file at a pitch, decoded (and resampled) on first use.
  Sound* sound(const std::string& file, float pitch, const char* what);
  // The channel an id plays on, or -1 once its channel went to another effect.
  int channelOf(unsigned id) const;
  bool knownId(unsigned id, const char* what) const;
  void applyVolume(int channel);

  int rate = 44100;
  int channels = 2;
  std::map<std::string, std::unique_ptr<Sound>> sounds;  // by "pitch|resolved path"
  std::vector<unsigned> channelId;                       // the id each channel last played
  std::vector<float> channelGain;
  std::map<unsigned, int> effectChannel;  // id -> channel it was given
  Mix_Music* music = nullptr;
  std::vector<char> musicBytes;  // what the music streams from
  bool opened = false;
  bool leaveOpen = false;
};

}  // namespace engine
