/*
 * Plays music and sound effects through OpenAL Soft, on the output device or into memory. The
 * game's thread starts, stops and pauses sounds; two worker threads take over the slow decoding.
 * Music crosses from the streaming thread as decoded blocks under musicLock, and a generation
 * number tells that thread when the track it is working on has been replaced. Effects go through a
 * path-keyed cache of OpenAL buffers, filled by preloads that the decoding thread finishes or by a
 * decode at first play, and then sound on a voice from a fixed pool. On loopback, advance() drives
 * the mixing and render() waits for enough music first.
 */
#include "engine/audio/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/openal/Mp3Decoder.h"
#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

namespace {

// Extension functions are looked up at run time. A pointer stays null when its extension is
// absent, so it is tested before use. openLoopback() fills the first three, start() the last two
// on an output device, and every OpenAlAudio shares them.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT renderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
LPALCDEVICEPAUSESOFT devicePause = nullptr;
LPALCDEVICERESUMESOFT deviceResume = nullptr;

ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// The effects' sources; the music has one more, stereo.
int effectSources(int voiceCount) { return voiceCount > 0 ? voiceCount : OpenAlAudio::kVoices; }

// NaN fails both comparisons and would pass through to the square root in playEffect(), so a pan
// that is not finite becomes the centre. The result lies in -1..1, which keeps 1 - p * p from
// going negative.
float clampPan(float pan) {
  if (!std::isfinite(pan)) return 0;
  return pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::openDevice(int voiceCount) {
  ALCdevice* dev = alcOpenDevice(nullptr);
  const char* name = dev ? alcGetString(dev, ALC_DEVICE_SPECIFIER) : nullptr;
  if (!dev) {
    ELOG_WARN("audio",
              "no sound output device opens (OpenAL Soft: no output driver found a device, "
              "ALC error 0x%x): running silent",
              alcGetError(nullptr));
    return nullptr;
  }
  // No effect sends: nothing here uses effect slots, and each send costs every voice its
  // filter state. The source counts size the library's voices (ours patched: 256 otherwise).
  const ALCint attrs[] = {ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,
                          0,
                          ALC_MONO_SOURCES,
                          effectSources(voiceCount),
                          ALC_STEREO_SOURCES,
                          1,
                          0};
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  // start() stores the device in the object before anything can fail, so on false the destructor
  // closes it and nothing is closed by hand here.
  if (!a->start(dev, attrs, voiceCount)) return nullptr;
  ELOG("audio", "output: %s", name ? name : "default device");
  return a;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::openLoopback(int voiceCount, int sampleRate) {
  // A loopback device needs none of OpenAL Soft's output drivers: when the user chose none,
  // skip the probing of every sound system that a first call would do.
  setenv("ALSOFT_DRIVERS", "null", 0);
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    ELOG_ERROR("audio", "OpenAL Soft has no loopback device (ALC_SOFT_loopback): running silent");
    return nullptr;
  }
  loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  renderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* dev = loopbackOpen ? loopbackOpen(nullptr) : nullptr;
  if (!dev || !renderSamples ||
      (renderFormatSupported &&
       !renderFormatSupported(dev, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))) {
    // No OpenAlAudio owns the device yet, so it is closed here.
    if (dev) alcCloseDevice(dev);
    ELOG_ERROR("audio", "the loopback device does not open at %d Hz stereo: running silent",
               sampleRate);
    return nullptr;
  }
  // Float samples: no dither, so silence is exactly 0 and a run is exactly repeatable. No
  // limiter: levels stay linear. No effect sends and the source counts, as on the device.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          sampleRate,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,
                          0,
                          ALC_MONO_SOURCES,
                          effectSources(voiceCount),
                          ALC_STEREO_SOURCES,
                          1,
                          0};
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  // Both must be set before start(): it reads loopback to decide whether to ask the device for its
  // rate, and the streaming thread it launches reads loopback as well.
  a->loopback = true;
  a->rate = sampleRate;
  if (!a->start(dev, attrs, voiceCount)) return nullptr;
  return a;
}

// Takes over the device and builds the context, the voices and the music source. Device and
// context are stored as soon as they exist, so after a failure the destructor releases whatever
// was made.
bool OpenAlAudio::start(void* handle, const int* attrs, int voiceCount) {
  auto* dev = static_cast<ALCdevice*>(handle);
  device = dev;
  auto* ctx = alcCreateContext(dev, attrs);
  context = ctx;
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    ELOG_ERROR("audio", "no OpenAL context on the device (ALC error 0x%x): running silent",
               alcGetError(dev));
    return false;
  }
  if (!loopback) {
    ALCint r = 0;
    // The device may run at another rate than the default, so rate takes the one it reports.
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &r);
    if (r > 0) rate = r;
    if (alcIsExtensionPresent(dev, "ALC_SOFT_pause_device")) {
      devicePause =
          reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(dev, "alcDevicePauseSOFT"));
      deviceResume =
          reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(dev, "alcDeviceResumeSOFT"));
    }
  }
  // Sounds are placed on a circle in front of the listener, never attenuated by distance.
  alDistanceModel(AL_NONE);
  const int n = effectSources(voiceCount);
  // Sources are asked for one at a time, so a refusal part way leaves a smaller pool instead of
  // none. Reading the error also clears it, so the check after the music setup does not trip over
  // that refusal.
  for (int i = 0; i < n; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    Voice v;
    v.source = s;
    voices.push_back(v);
  }
  alGenSources(1, &musicSource);
  alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
  // Stereo plays left to left and right to right, as recorded, not through virtual speakers.
  directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
  if (directChannels) alSourcei(musicSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  alGenBuffers(kMusicBuffers, musicBuffers);
  // Each music buffer is either in this list or queued on the source; at the start all of them are
  // free.
  freeMusicBuffers.assign(musicBuffers, musicBuffers + kMusicBuffers);
  if (alGetError() != AL_NO_ERROR || voices.empty()) {
    ELOG_ERROR("audio", "OpenAL has no sources or buffers to give: running silent");
    return false;
  }
  // Started last, because the thread uses the music source and buffers made above.
  streamer = std::thread([this] { streamLoop(); });
  return true;
}

// Both threads are joined first, as they use the members and the context torn down below. The quit
// flags are set under the locks, so a thread cannot test its flag and then miss the wake. Sources
// go before buffers, because OpenAL refuses to delete a buffer still attached to a source; the
// context goes before its device.
OpenAlAudio::~OpenAlAudio() {
  if (decodeThread.joinable()) {
    {
      std::lock_guard<std::mutex> g(decodeLock);
      decodeQuit = true;
    }
    decodeWake.notify_all();
    decodeThread.join();
  }
  if (streamer.joinable()) {
    {
      std::lock_guard<std::mutex> g(musicLock);
      quitting = true;
    }
    musicWake.notify_all();
    streamer.join();
  }
  auto* ctx = static_cast<ALCcontext*>(context);
  if (ctx) {
    alcMakeContextCurrent(ctx);
    for (Voice& v : voices) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    if (musicSource) {
      alSourceStop(musicSource);
      alSourcei(musicSource, AL_BUFFER, 0);
      alDeleteSources(1, &musicSource);
      alDeleteBuffers(kMusicBuffers, musicBuffers);
    }
    for (auto& s : sounds)
      if (s.second.buffer) alDeleteBuffers(1, &s.second.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
  }
  if (device) alcCloseDevice(static_cast<ALCdevice*>(device));
}

// ---- music ----

void OpenAlAudio::clearMusicSource() {
  // The caller holds musicLock, except before the streaming thread exists. The stop comes first
  // because OpenAL does not let the buffer of a playing or paused source be changed. With the
  // queue emptied, the free list can simply be reset to the full set.
  alSourceStop(musicSource);
  alSourcei(musicSource, AL_BUFFER, 0);  // unqueues every buffer
  freeMusicBuffers.assign(musicBuffers, musicBuffers + kMusicBuffers);
}

void OpenAlAudio::playMusic(const std::string& file, bool loop) {
  std::string path = findFile(file, "playMusic");
  // A file that is not found leaves the current music playing.
  if (path.empty()) return;
  {
    std::lock_guard<std::mutex> g(musicLock);
    // Whatever the streaming thread is opening or decoding outside the lock now belongs to an
    // older generation, and it drops that work when it takes the lock again.
    ++musicGeneration;
    clearMusicSource();
    musicBlocks.clear();
    musicPath = path;
    musicLoop = loop;
    // A path with musicOpen and musicEnded both false is what makes streamLoop() open the file.
    musicOpen = musicEnded = musicPaused = musicStarted = false;
    alSourcef(musicSource, AL_GAIN, getMusicVolume());
  }
  musicWake.notify_all();
}

void OpenAlAudio::stopMusic() {
  std::lock_guard<std::mutex> g(musicLock);
  // The empty path leaves the streaming thread nothing to open, and the new generation makes it
  // let go of its decoder. No wake is needed: it looks again within about 10 ms.
  ++musicGeneration;
  clearMusicSource();
  musicBlocks.clear();
  musicPath.clear();
  musicOpen = musicEnded = musicPaused = musicStarted = false;
}

void OpenAlAudio::pauseMusic() {
  std::lock_guard<std::mutex> g(musicLock);
  if (musicPath.empty()) return;
  // The flag matters even when the source is not playing yet: feedMusic() then queues blocks but
  // does not start them.
  musicPaused = true;
  alSourcePause(musicSource);
}

void OpenAlAudio::resumeMusic() {
  std::lock_guard<std::mutex> g(musicLock);
  if (musicPath.empty() || !musicPaused) return;
  musicPaused = false;
  ALint state = 0;
  alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
  // A paused source continues where it was. If the pause came before the music had started,
  // feedMusic() below starts it, provided a block is ready.
  if (state == AL_PAUSED) alSourcePlay(musicSource);
  feedMusic();
}

void OpenAlAudio::setMusicVolume(float volume) {
  Audio::setMusicVolume(volume);
  std::lock_guard<std::mutex> g(musicLock);
  alSourcef(musicSource, AL_GAIN, getMusicVolume());
}

bool OpenAlAudio::isMusicPlaying() const {
  std::lock_guard<std::mutex> g(musicLock);
  ALint state = 0;
  alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
  // This asks the source, not the flags, so it is false while the file is still being opened and
  // whenever the queue has run dry.
  return state == AL_PLAYING;
}

// Under musicLock.
void OpenAlAudio::reclaimMusicBuffers() {
  ALint processed = 0;
  alGetSourcei(musicSource, AL_BUFFERS_PROCESSED, &processed);
  // Only buffers already played through may be unqueued; OpenAL reports an error for more. They
  // come off in playing order.
  for (; processed > 0; --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(musicSource, 1, &b);
    freeMusicBuffers.push_back(b);
  }
}

// Under musicLock.
void OpenAlAudio::feedMusic() {
  // Moves as many blocks as there are free buffers: with 2 free and 3 blocks waiting, 2 are queued
  // and 1 stays. Blocks must go in order from the front, but any free buffer will do, since the
  // source plays in the order of queueing.
  reclaimMusicBuffers();
  bool took = false;
  while (!freeMusicBuffers.empty() && !musicBlocks.empty()) {
    const std::vector<int16_t>& block = musicBlocks.front();
    ALuint b = freeMusicBuffers.back();
    freeMusicBuffers.pop_back();
    // alBufferData copies the samples, so the block can be dropped right after.
    alBufferData(b, formatOf(musicChannels), block.data(),
                 static_cast<ALsizei>(block.size() * sizeof(int16_t)), musicRate);
    alSourceQueueBuffers(musicSource, 1, &b);
    musicBlocks.pop_front();
    took = true;
  }
  // The streaming thread decodes the next blocks now, not at its next look.
  if (took) musicWake.notify_all();
  // A paused source still gets its buffers filled; it is just not started.
  if (musicPaused) return;
  ALint state = 0, queued = 0;
  alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
  alGetSourcei(musicSource, AL_BUFFERS_QUEUED, &queued);
  // The first start, and a restart after the decoder fell behind.
  if (state != AL_PLAYING && queued > 0) {
    alSourcePlay(musicSource);
    musicStarted = true;
  }
}

// Holds musicLock except while opening or decoding, so the game's thread does not wait for file
// work. What is needed outside the lock is copied first, and after each relock the generation is
// compared before any result is used.
void OpenAlAudio::streamLoop() {
  std::unique_ptr<Mp3Decoder> decoder;
  uint64_t decoderGeneration = 0;
  std::unique_lock<std::mutex> lk(musicLock);
  while (!quitting) {
    // The timeout matters as much as the wake: nothing signals that the device has finished a
    // buffer, so this regular look refills the source. A block of 4096 frames at 44100 Hz lasts
    // about 93 ms, so 10 ms is well ahead of it.
    musicWake.wait_for(lk, std::chrono::milliseconds(10));
    if (quitting) break;
    if (decoder && decoderGeneration != musicGeneration) decoder.reset();
    if (!musicPath.empty() && !musicOpen && !musicEnded) {
      const uint64_t gen = musicGeneration;
      const std::string path = musicPath;
      lk.unlock();
      // Read from the file as it decodes: only the queued blocks are held, not the file.
      std::string error;
      auto d = std::make_unique<Mp3Decoder>();
      std::unique_ptr<FileStream> in = FileSystem::instance().openFile(path);
      bool ok = in != nullptr;
      if (!ok) error = "cannot be read";
      ok = ok && d->open(std::move(in), error);
      lk.lock();
      // The music was changed or stopped during the opening: this decoder is dropped and the next
      // round looks at the new state.
      if (gen != musicGeneration) continue;
      if (!ok) {
        ELOG_WARN("audio", "playMusic: %s: %s", path.c_str(), error.c_str());
        // Marking a failed file as ended prevents a new attempt at every look, and releases a
        // render() that waits for blocks.
        musicEnded = true;
        musicWake.notify_all();
        continue;
      }
      decoder = std::move(d);
      decoderGeneration = gen;
      musicOpen = true;
      musicChannels = decoder->channels();
      musicRate = decoder->rate();
    }
    // Up to kMusicBuffers blocks wait here besides those queued on the source. On a device that is
    // about 0.37 s of waiting blocks at 44100 Hz, with as much again in the queue.
    while (decoder && musicOpen && !musicEnded && !quitting &&
           static_cast<int>(musicBlocks.size()) < kMusicBuffers) {
      const uint64_t gen = musicGeneration;
      const bool loop = musicLoop;
      const int ch = musicChannels;
      lk.unlock();
      // Sizes are in samples, reads in frames: a stereo block holds 4096 * 2 = 8192 values, and
      // filled * ch is where the next read writes.
      std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * ch);
      long filled = 0;
      bool ended = false;
      std::string error;
      // A loop rewinds inside the block, so the seam is as continuous as the file.
      while (filled < kBlockFrames) {
        long n = decoder->read(block.data() + filled * ch, kBlockFrames - filled, error);
        // The frames decoded before the error are still played; the music then ends, looping or
        // not.
        if (n < 0) {
          ended = true;
          break;
        }
        filled += n;
        if (n == 0) {
          // With a 6000-frame loop, the second block takes the last 1904 frames, gets 0, rewinds
          // and fills the other 2192 from the start.
          if (!loop || !decoder->rewind()) {
            ended = true;
            break;
          }
        }
      }
      // The last block is cut to what was decoded, so no zeros are played after the end. If
      // nothing was decoded it is empty and is not queued.
      block.resize(static_cast<size_t>(filled) * ch);
      lk.lock();
      // The block belongs to music that has been replaced, so it must not reach the new track's
      // queue. The outer loop then releases the decoder.
      if (gen != musicGeneration) break;
      if (!error.empty()) ELOG_WARN("audio", "playMusic: %s: %s", musicPath.c_str(), error.c_str());
      if (!block.empty()) musicBlocks.push_back(std::move(block));
      if (ended) musicEnded = true;
      musicWake.notify_all();
    }
    if (!loopback) feedMusic();
  }
}

// ---- effects ----

void OpenAlAudio::keep(Decoded& d) {
  Sound s;
  if (d.error.empty()) {
    alGenBuffers(1, &s.buffer);
    alBufferData(s.buffer, formatOf(d.channels), d.samples.data(),
                 static_cast<ALsizei>(d.samples.size() * sizeof(int16_t)), d.rate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &s.buffer);
      s.buffer = 0;
      d.error = "OpenAL takes no buffer of it";
    }
    s.channels = d.channels;
  }
  // A file that failed is remembered too: it is logged once, not at every play.
  if (!s.buffer) ELOG_WARN("audio", "%s: %s: %s", d.what, d.path.c_str(), d.error.c_str());
  // emplace leaves an existing entry as it is, so callers check first that the path is neither
  // kept nor queued. Map entries do not move when others are added, which keeps the pointers
  // sound() hands out valid.
  sounds.emplace(d.path, s);
}

void OpenAlAudio::keepDecoded() {
  std::vector<std::unique_ptr<Decoded>> done;
  {
    std::lock_guard<std::mutex> g(decodeLock);
    // Decodes finish in queue order, so nothing finished lies behind the first unfinished entry.
    // They are moved out under the lock and kept after it, so the decoding thread does not wait
    // for OpenAL.
    while (!decodes.empty() && decodes.front()->done) {
      done.push_back(std::move(decodes.front()));
      decodes.pop_front();
    }
  }
  for (auto& d : done) keep(*d);
}

void OpenAlAudio::decodeLoop() {
  std::unique_lock<std::mutex> lk(decodeLock);
  for (;;) {
    if (decodeQuit) return;
    // An entry stays in the queue while it is decoded, so sound() and preloadEffect() can still
    // find it by its path.
    auto next = std::find_if(decodes.begin(), decodes.end(),
                             [](const std::unique_ptr<Decoded>& d) { return !d->done; });
    if (next == decodes.end()) {
      decodeWake.wait(lk);
      continue;
    }
    Decoded* d = next->get();  // stays put: only this thread pops unfinished entries
    // While done is false, other threads read only the entry's path and done, so the rest can be
    // written without the lock. Setting done under the lock then hands over the results.
    lk.unlock();
    Mp3Decoder::decodeAll(std::move(d->bytes), d->samples, d->rate, d->channels, d->error);
    lk.lock();
    d->done = true;
    decodeDone.notify_all();
  }
}

const OpenAlAudio::Sound* OpenAlAudio::sound(const std::string& file, const char* what) {
  std::string path = findFile(file, what);
  if (path.empty()) return nullptr;
  keepDecoded();
  auto it = sounds.find(path);
  // A remembered failure has buffer 0 and gives null here, without another read or log line.
  if (it != sounds.end()) return it->second.buffer ? &it->second : nullptr;
  {
    // Preloaded and still decoding: wait for it (and for those queued before it).
    std::unique_lock<std::mutex> lk(decodeLock);
    auto pending = std::find_if(decodes.begin(), decodes.end(),
                                [&](const std::unique_ptr<Decoded>& d) { return d->path == path; });
    if (pending != decodes.end()) {
      const Decoded* d = pending->get();
      // The pointer stays good during the wait: entries are removed in keepDecoded(), which runs
      // on this same thread.
      decodeDone.wait(lk, [d] { return d->done; });
      // keepDecoded() takes decodeLock itself, so holding it here would deadlock.
      lk.unlock();
      keepDecoded();
      it = sounds.find(path);
      return it != sounds.end() && it->second.buffer ? &it->second : nullptr;
    }
  }
  // Not preloaded: the file is read and decoded right here, holding up the caller, and this is
  // counted.
  countMainThreadDecode();
  LoadCounters::count(LoadCounters::Kind::AudioDecode, path);
  Decoded d;
  d.path = path;
  d.what = what;
  if (!FileSystem::instance().readFile(path, d.bytes))
    d.error = "cannot be read";
  else
    Mp3Decoder::decodeAll(std::move(d.bytes), d.samples, d.rate, d.channels, d.error);
  keep(d);
  it = sounds.find(path);
  // keep() has added an entry whether or not the decode worked, so the iterator is valid; buffer 0
  // means failure.
  return it->second.buffer ? &it->second : nullptr;
}

void OpenAlAudio::preloadEffect(const std::string& file) {
  std::string path = findFile(file, "preloadEffect");
  if (path.empty()) return;
  // Finished preloads move into sounds first, so the two lookups below cover every file already
  // known.
  keepDecoded();
  if (sounds.count(path)) return;
  {
    // Queued already: neither read nor decoded again.
    std::lock_guard<std::mutex> g(decodeLock);
    for (const auto& q : decodes)
      if (q->path == path) return;
  }
  auto d = std::make_unique<Decoded>();
  d->path = path;
  d->what = "preloadEffect";
  // Read here: the file system is the game thread's; only the decode moves.
  if (!FileSystem::instance().readFile(path, d->bytes)) {
    d->error = "cannot be read";
    keep(*d);
    return;
  }
  {
    std::lock_guard<std::mutex> g(decodeLock);
    decodes.push_back(std::move(d));
    // The thread starts with the first preload that could be read; later ones reuse it.
    if (!decodeThread.joinable()) decodeThread = std::thread([this] { decodeLoop(); });
  }
  decodeWake.notify_all();
}

bool OpenAlAudio::voiceBusy(const Voice& v) const {
  // A stopped effect's voice has no id and is free at once. A paused one stays busy so that it can
  // be resumed; one that played to its end is free although it still carries its old id.
  if (v.id == NoEffect) return false;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

unsigned OpenAlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
  const Sound* s = sound(file, "playEffect");
  if (!s) return NoEffect;
  // Written as a negation so that NaN is caught too.
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
    ELOG_WARN("audio", "playEffect: %s: pitch %g is not positive; playing at 1", file.c_str(),
              pitch);
    pitch = 1.0f;
  }
  Voice* voice = nullptr;
  for (Voice& v : voices)
    if (!voiceBusy(v)) {
      voice = &v;
      break;
    }
  // With loops started 5th and 6th and single effects 7th and 9th, the 7th is taken. A paused
  // effect can lose its voice this way too.
  if (!voice) {
    // Every voice sounds: the oldest effect that does not loop gives up its voice.
    for (Voice& v : voices)
      if (!v.loop && (!voice || v.started < voice->started)) voice = &v;
    if (!voice) {
      ELOG_WARN("audio", "playEffect: %s: all %d voices play looping effects: not started",
                file.c_str(), voiceCount());
      return NoEffect;
    }
  }
  // The buffer of a source can be changed only once it is stopped.
  alSourceStop(voice->source);
  alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(s->buffer));
  alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(voice->source, AL_PITCH, pitch);
  // Set at every play because voices are reused: a mono effect after a stereo one needs this off
  // again, or its pan would have no effect.
  if (directChannels)
    alSourcei(voice->source, AL_DIRECT_CHANNELS_SOFT, s->channels == 2 ? AL_TRUE : AL_FALSE);
  // On a circle in front of the listener: -1 hard left, 0 ahead, 1 hard right (mono only;
  // stereo plays as recorded).
  const float p = clampPan(pan);
  // The distance stays 1 for every pan: 0.6 gives x = 0.6 and z = -0.8, where negative z is ahead.
  alSource3f(voice->source, AL_POSITION, p, 0.0f, -std::sqrt(1.0f - p * p));
  // The effect's own gain is kept apart from the effects volume, so setEffectsVolume() can work
  // out the product again.
  voice->gain = clampUnit(gain);
  alSourcef(voice->source, AL_GAIN, voice->gain * getEffectsVolume());
  alSourcePlay(voice->source);
  // The new id replaces the one of the voice's former effect, whose id then finds no voice.
  voice->id = nextEffectId();
  voice->loop = loop;
  voice->started = ++startCount;
  return voice->id;
}

bool OpenAlAudio::knownId(unsigned id, const char* what) const {
  if (id == NoEffect) return false;
  // An id above the last one given is reported. One whose effect is long over passes without a
  // warning, and the caller then finds no voice for it.
  if (id > lastEffectId()) {
    ELOG_WARN("audio", "%s: unknown effect id %u", what, id);
    return false;
  }
  return true;
}

// Callers rule out NoEffect first: unused voices carry it, and the first of them would match.
OpenAlAudio::Voice* OpenAlAudio::voiceOf(unsigned id) {
  for (Voice& v : voices)
    if (v.id == id) return &v;
  return nullptr;
}

const OpenAlAudio::Voice* OpenAlAudio::voiceOf(unsigned id) const {
  for (const Voice& v : voices)
    if (v.id == id) return &v;
  return nullptr;
}

void OpenAlAudio::stopEffect(unsigned id) {
  if (!knownId(id, "stopEffect")) return;
  if (Voice* v = voiceOf(id)) {
    alSourceStop(v->source);
    v->id = NoEffect;
  }
}

void OpenAlAudio::pauseEffect(unsigned id) {
  if (!knownId(id, "pauseEffect")) return;
  Voice* v = voiceOf(id);
  ALint state = 0;
  if (v) alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  // Without a voice, state is still 0, which is not AL_PLAYING, so v is not dereferenced when
  // null.
  if (state == AL_PLAYING) alSourcePause(v->source);
}

void OpenAlAudio::resumeEffect(unsigned id) {
  if (!knownId(id, "resumeEffect")) return;
  Voice* v = voiceOf(id);
  ALint state = 0;
  if (v) alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  // Only a paused source is played: alSourcePlay on one that has ended would start it again from
  // the beginning.
  if (state == AL_PAUSED) alSourcePlay(v->source);
}

void OpenAlAudio::stopAllEffects() {
  for (Voice& v : voices) {
    alSourceStop(v.source);
    v.id = NoEffect;
  }
}

void OpenAlAudio::pauseAllEffects() {
  for (Voice& v : voices) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (v.id != NoEffect && state == AL_PLAYING) alSourcePause(v.source);
  }
}

void OpenAlAudio::resumeAllEffects() {
  for (Voice& v : voices) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // This also resumes effects that were paused one by one with pauseEffect().
    if (v.id != NoEffect && state == AL_PAUSED) alSourcePlay(v.source);
  }
}

void OpenAlAudio::setEffectsVolume(float volume) {
  Audio::setEffectsVolume(volume);
  for (Voice& v : voices) alSourcef(v.source, AL_GAIN, v.gain * getEffectsVolume());
}

bool OpenAlAudio::isEffectPlaying(unsigned id) const {
  const Voice* v = id == NoEffect ? nullptr : voiceOf(id);
  ALint state = 0;
  if (v) alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// ---- the device ----

void OpenAlAudio::pauseDevice() {
  if (devicePaused) return;
  // On loopback the flag is all there is: render() reads it and writes silence.
  devicePaused = true;
  if (!loopback && devicePause) devicePause(static_cast<ALCdevice*>(device));
}

void OpenAlAudio::resumeDevice() {
  if (!devicePaused) return;
  devicePaused = false;
  if (!loopback && deviceResume) deviceResume(static_cast<ALCdevice*>(device));
}

void OpenAlAudio::render(float* out, int frames) {
  if (!loopback || frames <= 0) return;
  if (devicePaused) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    return;
  }
  {
    // Every free buffer of the music is filled before each render, so what is heard never
    // depends on how fast the streaming thread ran (it is far ahead; this waits only when not).
    std::unique_lock<std::mutex> lk(musicLock);
    if (!musicPath.empty() && !musicPaused) {
      // The played buffers are taken back first, so the wait below counts every free one. With 4
      // free it waits for 4 blocks, later perhaps for 1; music that has ended may have fewer, so
      // musicEnded releases it too. The wait gives up musicLock, which lets the streaming thread
      // add blocks.
      reclaimMusicBuffers();
      musicWake.wait(lk, [this] {
        return quitting || musicEnded ||
               (musicOpen && musicBlocks.size() >= freeMusicBuffers.size());
      });
    }
    feedMusic();
  }
  renderSamples(static_cast<ALCdevice*>(device), out, frames);
}

void OpenAlAudio::advance(double dt) {
  // This comes before the loopback test because finished preloads need their OpenAL buffers on an
  // output device too.
  keepDecoded();
  if (!loopback || !(dt > 0)) return;
  // The part of a frame that does not fit is carried on: at 44100 Hz, steps of 1 ms want 44.1
  // frames, so nine give 44 and the tenth gives 45.
  const double want = dt * rate + frameCarry;
  // 1/60 s in double is a hair under 735 samples: rounding it down would give 734 and 736.
  const int frames = static_cast<int>(std::floor(want + 1e-6));
  // When the small margin rounded up, the carry is a hair below zero and the next step makes up
  // for it.
  frameCarry = want - frames;
  if (frames <= 0) return;
  // The buffer is a member so that its memory is reused from step to step.
  std::vector<float>& buf = scratch;
  buf.resize(static_cast<size_t>(frames) * 2);
  render(buf.data(), frames);
  if (capture) capture(buf.data(), frames);
}

}  // namespace engine
