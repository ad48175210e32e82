#include "SoundSwitch.h"

#include "Shared/StoreKeys.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

bool flip(const char* key, Ref* button) {
  Settings& settings = Settings::instance();
  const bool on = !settings.getBool(key, true);
  settings.setBool(key, on);
  if (auto* node = dynamic_cast<Node*>(button)) node->setOpacity(SoundSwitch::opacityFor(on));
  return on;
}

}  // namespace

bool SoundSwitch::toggleSound(Ref* button, float onVolume) {
  const bool on = flip(StoreKeys::kSoundOn, button);
  Audio::instance().setEffectsVolume(on ? onVolume : 0.0f);
  return on;
}

bool SoundSwitch::toggleMusic(Ref* button, float onVolume) {
  const bool on = flip(StoreKeys::kMusicOn, button);
  Audio::instance().setMusicVolume(on ? onVolume : 0.0f);
  return on;
}

bool SoundSwitch::soundOn() { return Settings::instance().getBool(StoreKeys::kSoundOn, true); }

bool SoundSwitch::musicOn() { return Settings::instance().getBool(StoreKeys::kMusicOn, true); }

void SoundSwitch::showStates(Node* music, Node* sound) {
  if (music) music->setOpacity(opacityFor(musicOn()));
  if (sound) sound->setOpacity(opacityFor(soundOn()));
}
