#include "engine/audio/Audio.h"

#include <atomic>

#include "engine/audio/NullAudio.h"

namespace engine {

namespace {
std::atomic<unsigned> effectCounter{Audio::NoEffect};

std::unique_ptr<Audio>& current() {
  static std::unique_ptr<Audio> backend = std::make_unique<NullAudio>();
  return backend;
}
}  // namespace

Audio& Audio::instance() { return *current(); }

void Audio::setInstance(std::unique_ptr<Audio> backend) {
  // The old backend goes first, so a device it holds is free for the new one.
  current().reset();
  current() = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

unsigned Audio::nextEffectId() { return ++effectCounter; }

unsigned Audio::lastEffectId() { return effectCounter.load(); }

}  // namespace engine
