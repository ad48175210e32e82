/*
 * Keeps one running total for each kind of load and passes each counted load to an optional trace.
 * The caller's thread is checked first, so loads on other threads leave no mark. The totals are
 * plain integers without a lock, so counts() belongs on the frame thread too.
 */
#include "engine/base/LoadCounters.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {

// Atomic because any thread may compare itself with it while a host changes it.
std::atomic<std::thread::id> frameThread{std::this_thread::get_id()};
LoadCounts totals;  // written on the frame thread only
// Never destroyed: a frame still running while the process exits may count a load.
LoadCounters::Trace& trace() {
  static auto* t = new LoadCounters::Trace();
  return *t;
}

}  // namespace

void LoadCounters::setFrameThread() { frameThread = std::this_thread::get_id(); }

bool LoadCounters::onFrameThread() { return std::this_thread::get_id() == frameThread.load(); }

void LoadCounters::count(Kind kind, const std::string& what) {
  if (!onFrameThread()) return;
  switch (kind) {
    case Kind::FileRead:
      ++totals.fileReads;
      break;
    case Kind::SceneParse:
      ++totals.sceneParses;
      break;
    case Kind::ImageDecode:
      ++totals.imageDecodes;
      break;
    case Kind::TextureUpload:
      ++totals.textureUploads;
      break;
    case Kind::AudioDecode:
      ++totals.audioDecodes;
      break;
  }
  // The total has already gone up, so a trace that calls counts() sees this load included.
  if (trace()) trace()(kind, what);
}

LoadCounts LoadCounters::counts() { return totals; }

void LoadCounters::setTrace(Trace t) { trace() = std::move(t); }

const char* LoadCounters::nameOf(Kind kind) {
  switch (kind) {
    case Kind::FileRead:
      return "file read";
    case Kind::SceneParse:
      return "scene-file parse";
    case Kind::ImageDecode:
      return "picture decode";
    case Kind::TextureUpload:
      return "texture upload";
    case Kind::AudioDecode:
      return "sound decode";
  }
  return "load";
}

}  // namespace engine
