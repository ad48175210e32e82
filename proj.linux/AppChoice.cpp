#include "AppChoice.h"

#include "AppDelegate.h"
#include "GameList.h"
#include "engine/archive/AssetSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/WavWriter.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/bridge/DesktopBridgeSink.h"
#include "engine/files/FileSystem.h"
#include "engine/host/DemoApp.h"

namespace {

const char* kTag = "arcade";

engine::DesktopBridgeSink& bridgeSink() {
  static engine::DesktopBridgeSink sink;
  return sink;
}

// The app searches "publish" relative to the root: the root is the folder holding the build's
// publish folder.
// --assets was mounted before the run (useAssets).
void setAssetRoot(const std::string& source) {
  if (!source.empty()) return;
  const std::string publish = ARCADE_PUBLISH_DIR;
  const size_t slash = publish.rfind('/');
  engine::FileSystem::instance().setRootDir(slash == std::string::npos ? std::string()
                                                                       : publish.substr(0, slash));
}

engine::WavWriter& audioOut() {
  static engine::WavWriter wav;
  return wav;
}

// Set once the sound device is open (or silence chosen), on whichever thread did it.
bool audioStarted = false;

// Headless runs, and --audio-out, mix on a loopback device in step with the frames, so their
// sound is as repeatable as their pictures; a window plays on the default output device.
void startAudio(const engine::HostOptions& o) {
  audioStarted = true;
  std::unique_ptr<engine::OpenAlAudio> audio;
  if (o.headless || !o.audioOut.empty()) {
    audio = engine::OpenAlAudio::openLoopback();
    if (audio && !o.audioOut.empty() && audioOut().open(o.audioOut, audio->sampleRate(), 2))
      audio->setCapture([](const float* stereo, int frames) { audioOut().write(stereo, frames); });
  } else {
    audio = engine::OpenAlAudio::openDevice();
  }
  // Without a device the backend has said why: silence is chosen, no further line.
  engine::Audio::setInstance(std::move(audio));
}

}  // namespace

std::string gameNames() {
  std::string names;
  for (const GameEntry& g : GameList::games()) names += (names.empty() ? "" : ", ") + g.name;
  return names;
}

bool checkGame(const engine::HostOptions& options, std::string& error) {
  if (options.demo || options.game.empty() || GameList::find(options.game)) return true;
  error = "unknown game \"" + options.game + "\"; the games: " + gameNames();
  return false;
}

bool useAssets(const engine::HostOptions& options, std::string& error) {
  // The folder or archive (a zip, as an APK carries them) holding publish/.
  if (options.assets.empty() || engine::AssetSource::use(options.assets)) return true;
  error = "--assets " + options.assets +
          " cannot be used: not a folder holding publish/, nor an archive of it";
  return false;
}

std::unique_ptr<engine::App> makeApp(const engine::HostOptions& options) {
  if (options.demo) {
    if (!options.game.empty())
      ELOG_WARN(kTag, "--game %s: ignored with --demo", options.game.c_str());
    return std::make_unique<engine::DemoApp>();
  }
  auto app = std::make_unique<AppDelegate>();
  app->setFirstGame(options.game);
  return app;
}

void installHooks(engine::HostRunner& runner) {
  runner.setTitle(runner.options().demo ? "arcade demo" : AppDelegate::kTitle);
  // A headless run opens its sound device while the GL surface opens.
  runner.hooks().prepare = [](const engine::HostOptions& o) { startAudio(o); };
  runner.hooks().beforeLaunch = [](const engine::HostOptions& o) {
    setAssetRoot(o.assets);
    if (!audioStarted) startAudio(o);
    // A file that cannot be used is logged; the other one still works.
    bridgeSink().open(o.bridgeLog, o.bridgeReplies);
    bridgeSink().install();
  };
  // Scripted replies arrive as the app side would send them.
  runner.hooks().reply = [](const std::string& json) { engine::Bridge::instance().receive(json); };
  runner.hooks().shutdown = [] {
    // The process is ending: what scenes send as they are torn down goes nowhere.
    engine::Bridge::instance().setSink([](const std::string&) {});
    // The sound stops while the process is still whole; scenes leaving after this are silent.
    engine::Audio::setInstance(nullptr);
    audioStarted = false;
    audioOut().close();
  };
}
