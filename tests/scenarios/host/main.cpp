// The desktop host running the library's own application object, with the bridge log: what
// arcade runs once it picks the library's app. The scenarios drive it with input scripts.
#include <cstdio>
#include <memory>

#include "AppDelegate.h"
#include "engine/bridge/Bridge.h"
#include "engine/bridge/BridgeLog.h"
#include "engine/files/FileSystem.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostRunner.h"

int main(int argc, char** argv) {
  engine::HostOptions options;
  std::string error;
  if (!options.parse(argc, argv, error)) {
    fprintf(stderr, "hover host: %s\n%s", error.c_str(), engine::HostOptions::usage().c_str());
    return 2;
  }
  engine::HostRunner runner(options);
  auto log = std::make_shared<engine::BridgeLog>();
  runner.hooks().beforeLaunch = [log](const engine::HostOptions& o) {
    // "publish" is looked up beside the published assets.
    std::string publish = ARCADE_PUBLISH_DIR;
    engine::FileSystem::instance().setRootDir(publish.substr(0, publish.rfind('/')));
    if (!o.bridgeLog.empty() && log->open(o.bridgeLog))
      engine::Bridge::instance().setSink([log](const std::string& e) { log->write(e); });
  };
  runner.hooks().reply = [](const std::string& json) { engine::Bridge::instance().receive(json); };
  AppDelegate app;
  return runner.run(app);
}
