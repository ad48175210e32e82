#include "engine/audio/Audio.h"

#include <atomic>

#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

namespace {
std::atomic<unsigned> effectCounter{Audio::NoEffect};

std::unique_ptr<Audio>& current() {
  static std::unique_ptr<Audio> backend = std::make_unique<NullAudio>();
  return backend;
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
  return *current();
}

void Audio::setInstance(std::unique_ptr<Audio> backend) {
  chosen = 1;
  // The old backend goes first, so a device it holds is free for the new one.
  current().reset();
  current() = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

void Audio::reset() {
  current().reset();
  current() = std::make_unique<NullAudio>();
  chosen = 0;
}

unsigned Audio::nextEffectId() { return ++effectCounter; }

unsigned Audio::lastEffectId() { return effectCounter.load(); }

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
