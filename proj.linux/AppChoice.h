#pragma once
// Which application object arcade runs, and what the host sets up around it.
#include <memory>
#include <string>

#include "engine/host/App.h"
#include "engine/host/HostRunner.h"

// The games --game takes, as "hover, prism, ...".
std::string gameNames();
// False, with the reason, when --game names no game of the library.
bool checkGame(const engine::HostOptions& options, std::string& error);
// Mounts --assets (a folder or archive holding publish/); false, with the reason, when it
// cannot be used, so that the run does not go on with the build's own assets instead.
bool useAssets(const engine::HostOptions& options, std::string& error);
// The library's application (AppDelegate), or the engine demo with --demo.
std::unique_ptr<engine::App> makeApp(const engine::HostOptions& options);
// The window title, the asset root, the audio backend, the bridge's app side (log and replies)
// and the --game switch: set on the runner and its hooks.
void installHooks(engine::HostRunner& runner);
