#include "AppChoice.h"

#include "engine/bridge/Bridge.h"
#include "engine/bridge/BridgeLog.h"
#include "engine/host/DemoApp.h"

namespace {

engine::BridgeLog& bridgeLog() {
  static engine::BridgeLog log;
  return log;
}

}  // namespace

std::unique_ptr<engine::App> makeApp(const engine::HostOptions&) {
  return std::make_unique<engine::DemoApp>();
}

void installHooks(engine::HostRunner& runner) {
  runner.hooks().beforeLaunch = [](const engine::HostOptions& o) {
    if (!o.bridgeLog.empty() && bridgeLog().open(o.bridgeLog))
      engine::Bridge::instance().setSink([](const std::string& text) { bridgeLog().write(text); });
  };
  // Scripted replies arrive as the app side would send them.
  runner.hooks().reply = [](const std::string& json) { engine::Bridge::instance().receive(json); };
  runner.hooks().shutdown = [] {
    engine::Bridge::instance().setSink(nullptr);
    bridgeLog().close();
  };
}
