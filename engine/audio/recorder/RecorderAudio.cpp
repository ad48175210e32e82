/*
 * Writes each audio call to a log and updates a model of the music and the effects, without
 * touching a sound device. The log and the effect list are separate: callsOf and effectFiles read
 * the log, while effectState, effectCall and playingEffects read the list, so clearing the calls
 * loses no state. Nothing here runs on a clock, so an unlooped effect counts as playing until a
 * stop or pause call changes it.
 */
#include "engine/audio/recorder/RecorderAudio.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

const char* AudioCall::opName(Op op) {
  switch (op) {
    case Op::PlayMusic:
      return "playMusic";
    case Op::StopMusic:
      return "stopMusic";
    case Op::PauseMusic:
      return "pauseMusic";
    case Op::ResumeMusic:
      return "resumeMusic";
    case Op::SetMusicVolume:
      return "setMusicVolume";
    case Op::PlayEffect:
      return "playEffect";
    case Op::StopEffect:
      return "stopEffect";
    case Op::PauseEffect:
      return "pauseEffect";
    case Op::ResumeEffect:
      return "resumeEffect";
    case Op::StopAllEffects:
      return "stopAllEffects";
    case Op::PauseAllEffects:
      return "pauseAllEffects";
    case Op::ResumeAllEffects:
      return "resumeAllEffects";
    case Op::SetEffectsVolume:
      return "setEffectsVolume";
    case Op::PreloadEffect:
      return "preloadEffect";
  }
  // Reached only by a value outside the enum. With no default case, a compiler can warn when a new
  // Op is left out of the switch.
  return "?";
}

std::string AudioCall::describe() const {
  switch (op) {
    case Op::PlayMusic:
      return formatString("playMusic(%s, loop=%d)", file.c_str(), loop ? 1 : 0);
    case Op::PlayEffect:
      return formatString("playEffect(%s, loop=%d, pitch=%g, pan=%g, gain=%g) -> %u", file.c_str(),
                          loop ? 1 : 0, pitch, pan, gain, id);
    case Op::PreloadEffect:
      return formatString("preloadEffect(%s)", file.c_str());
    case Op::StopEffect:
    case Op::PauseEffect:
    case Op::ResumeEffect:
      return formatString("%s(%u)", opName(op), id);
    case Op::SetMusicVolume:
    case Op::SetEffectsVolume:
      return formatString("%s(%g)", opName(op), volume);
    // Calls that carry no argument end up here, e.g. "stopMusic()".
    default:
      return formatString("%s()", opName(op));
  }
}

RecorderAudio::RecorderAudio(bool checkNames) : checkFiles(checkNames) {
  log.reserve(kReserved);
  effects.reserve(kReserved);
}

const RecorderAudio::Effect* RecorderAudio::findEffect(unsigned id) const {
  auto it = std::lower_bound(effects.begin(), effects.end(), id,
                             [](const Effect& e, unsigned key) { return e.start.id < key; });
  // lower_bound gives the first entry whose id is not below the key, so the equality test is
  // needed: with ids 3, 4 and 7, a search for 5 lands on 7 and returns null.
  return it != effects.end() && it->start.id == id ? &*it : nullptr;
}

bool RecorderAudio::fileMissing(const std::string& file, const char* what) const {
  return checkFiles ? findFile(file, what).empty() : !hasName(file, what);
}

RecorderAudio::Effect* RecorderAudio::find(unsigned id, const char* what) {
  const Effect* e = findEffect(id);
  if (!e) ELOG_WARN("audio", "%s: unknown effect id %u", what, id);
  // The cast is valid because find is non-const, so effects is not const here either; it lets both
  // lookups share one search.
  return const_cast<Effect*>(e);
}

RecorderAudio::Effect* RecorderAudio::recordIdCall(AudioCall::Op op, unsigned id) {
  AudioCall c(op);
  c.id = id;
  log.push_back(c);
  // The call is already logged, so NoEffect still shows up in calls() but skips the warning. The
  // pointer goes into effects and lasts only until playEffect grows that vector.
  return id == NoEffect ? nullptr : find(id, AudioCall::opName(op));
}

void RecorderAudio::playMusic(const std::string& file, bool loop) {
  AudioCall c(AudioCall::Op::PlayMusic);
  c.file = file;
  c.loop = loop;
  log.push_back(c);
  // The check comes after the log entry. A missing file leaves the earlier music, its name and its
  // loop flag as they were.
  if (fileMissing(file, "playMusic")) return;
  music = MusicState::Playing;
  musicFile = file;
  musicLoop = loop;
}

void RecorderAudio::stopMusic() {
  log.push_back(AudioCall(AudioCall::Op::StopMusic));
  music = MusicState::None;
  musicFile.clear();
  musicLoop = false;
}

void RecorderAudio::pauseMusic() {
  log.push_back(AudioCall(AudioCall::Op::PauseMusic));
  // Only playing music can pause; with None the state stays None, so a later resumeMusic starts
  // nothing.
  if (music == MusicState::Playing) music = MusicState::Paused;
}

void RecorderAudio::resumeMusic() {
  log.push_back(AudioCall(AudioCall::Op::ResumeMusic));
  if (music == MusicState::Paused) music = MusicState::Playing;
}

void RecorderAudio::setMusicVolume(float volume) {
  AudioCall c(AudioCall::Op::SetMusicVolume);
  c.volume = volume;
  log.push_back(c);
  Audio::setMusicVolume(volume);
}

unsigned RecorderAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                   float gain) {
  AudioCall c(AudioCall::Op::PlayEffect);
  c.file = file;
  c.loop = loop;
  c.pitch = pitch;
  c.pan = pan;
  c.gain = gain;
  // The check comes before logging here, because the entry must hold the id handed out. A missing
  // file uses up no id, and its entry keeps id 0.
  if (fileMissing(file, "playEffect")) {
    log.push_back(c);
    return NoEffect;
  }
  c.id = nextEffectId();
  log.push_back(c);
  // The list keeps its own copy of the call, which effectCall can still return after clearCalls.
  // Entries are not removed, so a stopped id reports Stopped rather than Unknown.
  effects.push_back(Effect{c, EffectState::Playing});
  return c.id;
}

void RecorderAudio::stopEffect(unsigned id) {
  // Stopping applies from any state and is final: pauseEffect acts only on Playing and
  // resumeEffect only on Paused, so neither revives a stopped id.
  if (Effect* e = recordIdCall(AudioCall::Op::StopEffect, id)) e->state = EffectState::Stopped;
}

void RecorderAudio::pauseEffect(unsigned id) {
  Effect* e = recordIdCall(AudioCall::Op::PauseEffect, id);
  if (e && e->state == EffectState::Playing) e->state = EffectState::Paused;
}

void RecorderAudio::resumeEffect(unsigned id) {
  Effect* e = recordIdCall(AudioCall::Op::ResumeEffect, id);
  if (e && e->state == EffectState::Paused) e->state = EffectState::Playing;
}

void RecorderAudio::stopAllEffects() {
  log.push_back(AudioCall(AudioCall::Op::StopAllEffects));
  for (Effect& e : effects) e.state = EffectState::Stopped;
}

void RecorderAudio::pauseAllEffects() {
  log.push_back(AudioCall(AudioCall::Op::PauseAllEffects));
  for (Effect& e : effects)
    if (e.state == EffectState::Playing) e.state = EffectState::Paused;
}

void RecorderAudio::resumeAllEffects() {
  log.push_back(AudioCall(AudioCall::Op::ResumeAllEffects));
  // This also resumes effects paused one by one with pauseEffect, since the state does not tell
  // the two kinds of pause apart.
  for (Effect& e : effects)
    if (e.state == EffectState::Paused) e.state = EffectState::Playing;
}

void RecorderAudio::setEffectsVolume(float volume) {
  AudioCall c(AudioCall::Op::SetEffectsVolume);
  c.volume = volume;
  log.push_back(c);
  Audio::setEffectsVolume(volume);
}

void RecorderAudio::preloadEffect(const std::string& file) {
  AudioCall c(AudioCall::Op::PreloadEffect);
  c.file = file;
  log.push_back(c);
  if (fileMissing(file, "preloadEffect")) return;
  // Repeats are kept: preloading the same file twice lists it twice.
  preloads.push_back(file);
}

std::vector<AudioCall> RecorderAudio::callsOf(AudioCall::Op op) const {
  std::vector<AudioCall> out;
  for (const AudioCall& c : log)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<std::string> RecorderAudio::effectFiles() const {
  std::vector<std::string> out;
  for (const AudioCall& c : log)
    if (c.op == AudioCall::Op::PlayEffect) out.push_back(c.file);
  return out;
}

RecorderAudio::EffectState RecorderAudio::effectState(unsigned id) const {
  const Effect* e = findEffect(id);
  return e ? e->state : EffectState::Unknown;
}

// The pointer goes into effects; do not hold it across a playEffect, whose push_back may move the
// entries.
const AudioCall* RecorderAudio::effectCall(unsigned id) const {
  const Effect* e = findEffect(id);
  return e ? &e->start : nullptr;
}

std::vector<unsigned> RecorderAudio::playingEffects() const {
  std::vector<unsigned> out;
  for (const Effect& e : effects)
    if (e.state == EffectState::Playing) out.push_back(e.start.id);
  return out;
}

}  // namespace engine
