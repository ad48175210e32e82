#include "engine/audio/Audio.h"

#include <atomic>

#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/files/FileSystem.h"

namespace engine {

namespace {
std::atomic<unsigned> effectCounter{Audio::NoEffect};
std::atomic<unsigned> decodeCounter{0};

// The backend sits in the runtime's slot; Audio owns it.
void replace(std::unique_ptr<Audio> backend) {
  // The old backend goes first, so a device it holds is free for the new one.
  Audio* old = Service<Audio>::find();
  Service<Audio>::set(nullptr);
  delete old;
  Service<Audio>::set(backend.release());
}

// 0: no backend set yet; 1: set; 2: none set, and the log said so.
std::atomic<int> chosen{0};
}  // namespace

Audio& Audio::instance() {
  int unset = 0;
  if (chosen.load(std::memory_order_relaxed) == 0 && chosen.compare_exchange_strong(unset, 2))
    ELOG_WARN("audio",
              "no audio backend set: sounds are silent (the host sets one with "
              "Audio::setInstance)");
  return Service<Audio>::get("Audio");
}

void Audio::setInstance(std::unique_ptr<Audio> backend) {
  chosen = 1;
  replace(backend ? std::move(backend) : std::make_unique<NullAudio>());
}

void Audio::reset() {
  replace(std::make_unique<NullAudio>());
  chosen = 0;
}

void Audio::end() { replace(nullptr); }

Audio* Audio::ifSet() { return chosen.load() == 1 ? Service<Audio>::find() : nullptr; }

unsigned Audio::nextEffectId() { return ++effectCounter; }

unsigned Audio::lastEffectId() { return effectCounter.load(); }

unsigned Audio::mainThreadDecodes() { return decodeCounter.load(); }

void Audio::countMainThreadDecode() { ++decodeCounter; }

void Audio::setMusicVolume(float volume) { musicVolume = clampUnit(volume); }

void Audio::setEffectsVolume(float volume) { effectsVolume = clampUnit(volume); }

bool Audio::hasName(const std::string& file, const char* what) {
  if (!file.empty()) return true;
  ELOG_WARN("audio", "%s: no file name given", what);
  return false;
}

std::string Audio::findFile(const std::string& file, const char* what) {
  if (!hasName(file, what)) return "";
  std::string path = FileSystem::instance().fullPathFor(file);
  if (path.empty()) ELOG_WARN("audio", "%s: file not found: %s", what, file.c_str());
  return path;
}

}  // namespace engine
