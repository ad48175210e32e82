#pragma once
// A backend for tests: plays nothing, keeps every call in order and follows the state the
// calls imply (which music is on, which effect ids play, are paused or stopped). Its lists are
// reserved for kReserved calls and effects when it is made, so a game's play records into kept
// storage; past that they grow by doubling.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

struct AudioCall {
  enum class Op {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    PlayEffect,
    StopEffect,
    PauseEffect,
    ResumeEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
    PreloadEffect
  };
  explicit AudioCall(Op kind) : op(kind) {}

  Op op;
  std::string file;  // play and preload calls
  unsigned id = 0;   // the id returned by playEffect, or the one passed to stop/pause/resume
  bool loop = false;
  float pitch = 1.0f;
  float pan = 0.0f;
  float gain = 1.0f;
  float volume = 0.0f;  // volume calls, as passed (before clamping)

  static const char* opName(Op op);
  std::string describe() const;
};

class RecorderAudio : public Audio {
 public:
  enum class EffectState { Unknown, Playing, Paused, Stopped };
  enum class MusicState { None, Playing, Paused };

  // With checkFiles, a file that FileSystem cannot find is logged and ignored, as a real backend
  // does (the call is still recorded). Off by default: game tests often run without assets.
  explicit RecorderAudio(bool checkNames = false);

  static constexpr size_t kReserved = 2048;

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

  // Every call so far, in order.
  const std::vector<AudioCall>& calls() const { return log; }
  std::vector<AudioCall> callsOf(AudioCall::Op op) const;
  // The files of the playEffect calls, in order (missing ones included).
  std::vector<std::string> effectFiles() const;
  // Forgets the calls; the state stays.
  void clearCalls() { log.clear(); }

  EffectState effectState(unsigned id) const;
  // The effect started with this id: its file and arguments (null for an unknown id).
  const AudioCall* effectCall(unsigned id) const;
  std::vector<unsigned> playingEffects() const;
  MusicState musicState() const { return music; }
  const std::string& currentMusic() const { return musicFile; }
  bool musicLoops() const { return musicLoop; }
  const std::vector<std::string>& preloaded() const { return preloads; }

 private:
  bool fileMissing(const std::string& file, const char* what) const;
  // The effect for an id, logging ids this backend never handed out.
  struct Effect {
    AudioCall start;
    EffectState state;
  };
  // Ids only grow, so the effects stay in id order.
  const Effect* findEffect(unsigned id) const;
  Effect* find(unsigned id, const char* what);
  // Records a call on one effect; its effect, or null for NoEffect and unknown ids.
  Effect* recordIdCall(AudioCall::Op op, unsigned id);

  bool checkFiles;
  std::vector<AudioCall> log;
  std::vector<Effect> effects;
  MusicState music = MusicState::None;
  std::string musicFile;
  bool musicLoop = false;
  std::vector<std::string> preloads;
};

}  // namespace engine
