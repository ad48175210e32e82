/*
 * Plays music and effects through SDL_mixer. An effect goes from playEffect to sound, which finds
 * or decodes its samples, then to a mixer channel that is tied to a new id. channelId and
 * effectChannel hold that tie in both directions and must change together; an effect that ends by
 * itself stays in them until its channel is reused, so the id methods also ask the mixer whether
 * the channel still plays. Music is a single stream that reads from musicBytes, so those bytes
 * must outlive it.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

struct SdlAudio::Sound {
  Mix_Chunk* chunk = nullptr;
  std::vector<uint8_t> resampled;  // owns the samples of a pitched copy
  ~Sound() {
    // The destructor body runs before the members go, so the chunk is freed while resampled still
    // exists. For a pitched copy Mix_FreeChunk leaves the samples alone, since Mix_QuickLoad_RAW
    // does not take ownership of them.
    if (chunk) Mix_FreeChunk(chunk);
  }
};

namespace {
constexpr int MaxVolume = MIX_MAX_VOLUME;

// Maps a 0 to 1 volume to the mixer's integer scale, to the nearest step: 0.5 of 128 gives 64.
int toMixVolume(float v) { return static_cast<int>(std::lround(v * MaxVolume)); }

// Linear resampling of interleaved 16-bit frames: pitch 2 halves the length.
std::vector<uint8_t> resample(const Mix_Chunk* chunk, int channels, float pitch) {
  const auto* in = reinterpret_cast<const int16_t*>(chunk->abuf);
  size_t frames = chunk->alen / (sizeof(int16_t) * channels);
  // Counts the steps of size pitch that fit between the first and last frame, plus the first one:
  // 5 frames at pitch 2 give 4 / 2 + 1 = 3, read at 0, 2 and 4. The test for zero frames keeps the
  // unsigned frames - 1 from wrapping.
  size_t outFrames = frames > 0 ? static_cast<size_t>(std::floor((frames - 1) / pitch)) + 1 : 0;
  std::vector<uint8_t> out(outFrames * channels * sizeof(int16_t));
  auto* o = reinterpret_cast<int16_t*>(out.data());
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = f * static_cast<double>(pitch);
    size_t i = static_cast<size_t>(pos);
    double t = pos - i;
    // The last frame has no successor, so it is blended with itself instead of reading past the
    // end.
    size_t j = i + 1 < frames ? i + 1 : i;
    for (int c = 0; c < channels; ++c) {
      double a = in[i * channels + c], b = in[j * channels + c];
      o[f * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
    }
  }
  return out;
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::create(int mixChannels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ELOG_ERROR("audio", "SDL audio does not start: %s", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    ELOG_ERROR("audio", "the mixer does not open: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  // From here the destructor closes the mixer and SDL audio, so the later failure return needs no
  // cleanup of its own, unlike the two above.
  a->opened = true;
  Uint16 format = 0;
  Mix_QuerySpec(&a->rate, &format, &a->channels);
  // resample and decode read the samples as int16_t, so no other format can be accepted.
  if (format != AUDIO_S16SYS) {
    ELOG_ERROR("audio", "the mixer opened with sample format 0x%x, not 16-bit", format);
    return nullptr;
  }
  // The tables take the count the mixer reports, since they are indexed by its channel numbers.
  int n = Mix_AllocateChannels(mixChannels > 0 ? mixChannels : 32);
  a->channelId.assign(n, NoEffect);
  a->channelGain.assign(n, 1.0f);
  Mix_VolumeMusic(MaxVolume);
  return a;
}

void SdlAudio::closeForExit() {
  if (!opened) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Nothing left to mix: the device thread only writes silence until the process ends.
  Mix_Pause(-1);
  Mix_PauseMusic();
  leaveOpen = true;
}

SdlAudio::~SdlAudio() {
  if (!opened) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music) Mix_FreeMusic(music);
  // The chunks must be freed before Mix_CloseAudio; left to the member destructors they would go
  // after it.
  sounds.clear();
  if (leaveOpen) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- music ----

void SdlAudio::playMusic(const std::string& file, bool loop) {
  std::string path = findFile(file, "playMusic");
  if (path.empty()) return;
  // Bytes through the file sources (the file may sit inside an archive); music streams from
  // them, so they stay with it.
  std::vector<char> bytes;
  Mix_Music* m = nullptr;
  {
    std::string data;
    if (FileSystem::instance().readFile(path, data)) bytes.assign(data.begin(), data.end());
  }
  // The mixer reads straight from the vector's buffer without copying it. The final 1 hands the
  // SDL_RWops over to the mixer to close.
  if (!bytes.empty()) m = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
  if (!m) {
    ELOG_WARN("audio", "playMusic: %s does not decode: %s", path.c_str(), Mix_GetError());
    return;
  }
  // The old music is dropped only now that the new one has loaded, so a file that fails to load
  // leaves the current music playing.
  Mix_HaltMusic();
  if (music) Mix_FreeMusic(music);
  music = m;
  // Swapping vectors keeps their buffers in place, so the new music's pointer stays valid. The old
  // bytes land in the local and go at return, after their music was freed.
  musicBytes.swap(bytes);
  Mix_VolumeMusic(toMixVolume(getMusicVolume()));
  // For music 1 means play once, while Mix_PlayChannel counts extra repeats, so playEffect passes
  // 0 for the same thing.
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
    ELOG_WARN("audio", "playMusic: %s does not play: %s", path.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic() {
  Mix_HaltMusic();
  if (music) Mix_FreeMusic(music);
  music = nullptr;
}

void SdlAudio::pauseMusic() {
  if (music) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
  if (music) Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
  Audio::setMusicVolume(volume);
  Mix_VolumeMusic(toMixVolume(getMusicVolume()));
}

// Mix_PlayingMusic is also true for paused music, hence the second test.
bool SdlAudio::isMusicPlaying() const { return music && Mix_PlayingMusic() && !Mix_PausedMusic(); }

bool SdlAudio::isMusicPaused() const { return music && Mix_PlayingMusic() && Mix_PausedMusic(); }

// ---- effects ----

SdlAudio::Sound* SdlAudio::sound(const std::string& file, float pitch, const char* what) {
  if (!hasName(file, what)) return nullptr;
  // Written as a negation so that NaN, which fails every comparison, is caught too.
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
    ELOG_WARN("audio", "%s: %s: pitch %g is not positive; playing at 1", what, file.c_str(), pitch);
    pitch = 1.0f;
  }
  std::string path = findFile(file, what);
  if (path.empty()) return nullptr;
  // Pitches within a cent of each other share one copy.
  float key = std::round(pitch * 1000.0f) / 1000.0f;
  bool plain = std::fabs(key - 1.0f) < 0.0005f;
  std::string plainKey = "1|" + path;
  auto it = sounds.find(plainKey);
  // The plain sound is loaded even when a pitched one is asked for, because resample works from
  // it. A failed load is not stored, so the next call tries again.
  if (it == sounds.end()) {
    std::string data;
    Mix_Chunk* chunk = FileSystem::instance().readFile(path, data)
                           ? Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), (int)data.size()), 1)
                           : nullptr;
    if (!chunk) {
      ELOG_WARN("audio", "%s: %s does not decode: %s", what, path.c_str(), Mix_GetError());
      return nullptr;
    }
    auto s = std::make_unique<Sound>();
    s->chunk = chunk;
    it = sounds.emplace(plainKey, std::move(s)).first;
  }
  if (plain) return it->second.get();
  // Three decimals keep these keys apart from the plain "1|" ones: pitch 1.25 gives "1.250|" and
  // the path.
  std::string pitchedKey = formatString("%.3f|", key) + path;
  auto p = sounds.find(pitchedKey);
  if (p != sounds.end()) return p->second.get();
  auto s = std::make_unique<Sound>();
  s->resampled = resample(it->second->chunk, channels, key);
  // The chunk points into resampled, so that vector must not change afterwards. Moving the
  // unique_ptr into the map leaves the Sound, and so the buffer, where it is.
  s->chunk = Mix_QuickLoad_RAW(s->resampled.data(), static_cast<Uint32>(s->resampled.size()));
  if (!s->chunk) {
    ELOG_WARN("audio", "%s: %s: no pitched copy: %s", what, path.c_str(), Mix_GetError());
    return nullptr;
  }
  return sounds.emplace(pitchedKey, std::move(s)).first->second.get();
}

void SdlAudio::applyVolume(int channel) {
  // Gain and effects volume multiply: 0.5 and 0.5 give 0.25, which is 32 of 128.
  Mix_Volume(channel, toMixVolume(channelGain[channel] * getEffectsVolume()));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
  Sound* s = sound(file, pitch, "playEffect");
  if (!s) return NoEffect;
  int ch = Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(channelId.size())) {
    ELOG_WARN("audio", "playEffect: %s: no free channel: %s", file.c_str(), Mix_GetError());
    if (ch >= 0) Mix_HaltChannel(ch);
    return NoEffect;
  }
  unsigned id = nextEffectId();
  // The mixer reuses a channel once its effect has ended, so the old id is still tied to it.
  // Without the erase, effectChannel would grow with each effect that ends by itself.
  if (channelId[ch] != NoEffect) effectChannel.erase(channelId[ch]);
  channelId[ch] = id;
  effectChannel[id] = ch;
  channelGain[ch] = clampUnit(gain);
  applyVolume(ch);
  float p = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
  // Panning turns down the far side and keeps the near one full: pan -0.5 gives left 255 and right
  // 128.
  Uint8 left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1.0f - p : 1.0f)));
  Uint8 right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1.0f + p : 1.0f)));
  Mix_SetPanning(ch, left, right);
  return id;
}

// Passes ids that were handed out, even if their effect has ended; channelOf sorts those out.
// NoEffect is refused without a warning.
bool SdlAudio::knownId(unsigned id, const char* what) const {
  if (id == NoEffect) return false;
  if (id > lastEffectId()) {
    ELOG_WARN("audio", "%s: unknown effect id %u", what, id);
    return false;
  }
  return true;
}

int SdlAudio::channelOf(unsigned id) const {
  auto it = effectChannel.find(id);
  if (it == effectChannel.end()) return -1;
  return channelId[it->second] == id ? it->second : -1;
}

void SdlAudio::stopEffect(unsigned id) {
  if (!knownId(id, "stopEffect")) return;
  int ch = channelOf(id);
  if (ch < 0) return;  // ended, or never played here
  Mix_HaltChannel(ch);
  channelId[ch] = NoEffect;
  effectChannel.erase(id);
}

void SdlAudio::pauseEffect(unsigned id) {
  if (!knownId(id, "pauseEffect")) return;
  int ch = channelOf(id);
  if (ch >= 0 && Mix_Playing(ch)) Mix_Pause(ch);
}

void SdlAudio::resumeEffect(unsigned id) {
  if (!knownId(id, "resumeEffect")) return;
  int ch = channelOf(id);
  // Mix_Playing stays true while a channel is paused, so this test rules out only ended effects.
  if (ch >= 0 && Mix_Playing(ch)) Mix_Resume(ch);
}

void SdlAudio::stopAllEffects() {
  Mix_HaltChannel(-1);
  std::fill(channelId.begin(), channelId.end(), NoEffect);
  effectChannel.clear();
}

void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }

// Also resumes effects that were paused singly with pauseEffect.
void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::setEffectsVolume(float volume) {
  // The base class must take the volume first, as applyVolume reads it back through
  // getEffectsVolume.
  Audio::setEffectsVolume(volume);
  for (int ch = 0; ch < static_cast<int>(channelId.size()); ++ch) applyVolume(ch);
}

// Only the plain sound is made ahead; a pitched copy is still resampled on its first play.
void SdlAudio::preloadEffect(const std::string& file) { sound(file, 1.0f, "preloadEffect"); }

bool SdlAudio::isEffectPlaying(unsigned id) const {
  int ch = channelOf(id);
  return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

bool SdlAudio::isEffectPaused(unsigned id) const {
  int ch = channelOf(id);
  return ch >= 0 && Mix_Playing(ch) && Mix_Paused(ch);
}

SdlAudio::Pcm SdlAudio::decode(const std::string& file, float pitch) {
  Pcm pcm;
  Sound* s = sound(file, pitch, "decode");
  if (!s) return pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  // alen counts bytes: 8 bytes are 4 samples, or 2 stereo frames. The samples are copied, so the
  // result does not depend on the cached sound.
  pcm.samples.resize(s->chunk->alen / sizeof(int16_t));
  std::memcpy(pcm.samples.data(), s->chunk->abuf, pcm.samples.size() * sizeof(int16_t));
  return pcm;
}

}  // namespace engine
