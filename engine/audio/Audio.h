#pragma once
// Background music and sound effects. One backend serves the process at a time, chosen by the
// host: openal (OpenAL Soft and libmpg123: the default output device, or a loopback device that
// renders into memory), recorder (keeps every call, for tests) or null (silent; the default
// until a host picks one).
//
// Files are names looked up through FileSystem. A missing file, an empty name and an unknown
// effect id are logged and ignored; nothing here throws or aborts.
#include <memory>
#include <string>

namespace engine {

class Audio {
 public:
  // Effect id returned when nothing was started (missing file, no free channel).
  static constexpr unsigned NoEffect = 0;

  virtual ~Audio() = default;

  // The backend in use; a null backend until setInstance is called. Used before any backend
  // was set, it logs once that sounds are silent, so a host that forgot is told.
  static Audio& instance();
  // Replaces the backend (the old one is destroyed, stopping its sounds). Null restores the null
  // backend, as a choice: no log line follows.
  static void setInstance(std::unique_ptr<Audio> backend);
  // The null backend, as if none had ever been set (the runtime's start; tests).
  static void reset();
  // No backend at all (the runtime's end): the one in use is destroyed.
  static void end();
  // The backend a host set, or null when none was: for the frame loop, which must not log.
  static Audio* ifSet();

  // Starts a music file, replacing the current music; loop repeats it until stopped.
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void stopMusic() = 0;
  // Pause keeps the position; resume continues from it. Both do nothing without music.
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // 0..1, clamped; applies to the music playing now and to later music. The value is kept here
  // for every backend: one that plays overrides the setter, calls this one, then applies it.
  virtual void setMusicVolume(float volume);
  float getMusicVolume() const { return musicVolume; }

  // Starts an effect and returns its id, unique for the life of the process (never reused, never
  // NoEffect for an effect that started). pitch 1 is the recorded speed (2 an octave up), pan -1
  // left .. 1 right, gain 0..1 on top of the effects volume.
  virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                              float pan = 0.0f, float gain = 1.0f) = 0;
  // By id. An id that was never handed out is logged; one whose effect has ended is ignored.
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // 0..1, clamped; applies to the effects playing now and to later ones. Kept as the music's is.
  virtual void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume; }
  // Decodes a file ahead of its first playEffect.
  virtual void preloadEffect(const std::string& file) = 0;

  // The output device: paused while the app is in the background (every sound keeps its
  // place), resumed when it comes back. Nothing for a backend without a device.
  virtual void pauseDevice() {}
  virtual void resumeDevice() {}
  // Once a frame, after the frame's step, with its dt: a backend that renders into memory
  // mixes that much sound now. Nothing for the others.
  virtual void advance(double dt) { (void)dt; }

  // Sounds decoded on the game's thread so far (effects not preloaded, and preloads): a frame
  // of play should add none. Benchmarks and tests read it.
  static unsigned mainThreadDecodes();

 protected:
  // The next effect id from one process-wide counter, so ids stay unique across backends.
  static unsigned nextEffectId();
  // The last id handed out so far (NoEffect before the first).
  static unsigned lastEffectId();
  static void countMainThreadDecode();
  static float clampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  // False, logged under what (the operation), for an empty file name.
  static bool hasName(const std::string& file, const char* what);
  // The file's full path through FileSystem; "" when the name is empty or the search finds no
  // such file, logged under what.
  static std::string findFile(const std::string& file, const char* what);

 private:
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
};

}  // namespace engine
