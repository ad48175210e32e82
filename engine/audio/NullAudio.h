#pragma once
// A silent backend: keeps the volumes and hands out ids, plays nothing.
#include "engine/audio/Audio.h"

namespace engine {

class NullAudio : public Audio {
 public:
  void playMusic(const std::string&, bool) override {}
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float volume) override { musicVolume = clampUnit(volume); }
  float getMusicVolume() const override { return musicVolume; }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
  void stopEffect(unsigned) override {}
  void pauseEffect(unsigned) override {}
  void resumeEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float volume) override { effectsVolume = clampUnit(volume); }
  float getEffectsVolume() const override { return effectsVolume; }
  void preloadEffect(const std::string&) override {}

 private:
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
};

}  // namespace engine
