// The smallest program of your own that runs the games: the asset root, the audio backend
// and the app side of the bridge are set before the launch, then the host runner steps frames.
#include <cstdio>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "engine/audio/Audio.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/bridge/Bridge.h"
#include "engine/files/FileSystem.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostRunner.h"

int main(int argc, char** argv) {
  engine::HostOptions options;  // --headless, --frames, --input, ... as arcade takes them
  std::string error;
  if (!options.parse(argc, argv, error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  engine::HostRunner runner(options);
  runner.hooks().beforeLaunch = [](const engine::HostOptions& o) {
    // The app searches "publish/": the root is the folder that holds it.
    engine::FileSystem::instance().setRootDir(ASSET_ROOT);
    // Sound through OpenAL Soft: headless on a loopback device (one frame of samples a frame,
    // no device needed), in a window on the default output; without one, silent.
    engine::Audio::setInstance(o.headless ? engine::OpenAlAudio::openLoopback()
                                          : engine::OpenAlAudio::openDevice());
    // The app side of the bridge: each message the games send, as one line of JSON.
    engine::Bridge::instance().setSink(
        [](const std::string& json) { printf("message %s\n", json.c_str()); });
    engine::Bridge::instance().attachToStage();
  };
  // The sound stops while the process is still whole.
  runner.hooks().shutdown = [] { engine::Audio::setInstance(nullptr); };
  AppDelegate app;
  return runner.run(app);
}
