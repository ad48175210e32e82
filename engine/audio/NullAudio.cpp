/*
 * Draws silent effects' ids from the shared counter; empty names get NoEffect.
 */
#include "engine/audio/NullAudio.h"

namespace engine {

unsigned NullAudio::playEffect(const std::string& file, bool, float, float, float) {
  return file.empty() ? NoEffect : nextEffectId();
}

}  // namespace engine
