#pragma once
// Which application object arcade runs, and what the host sets up around it.
#include <memory>

#include "engine/host/App.h"
#include "engine/host/HostRunner.h"

// The library's application (AppDelegate), or the engine demo with --demo.
std::unique_ptr<engine::App> makeApp(const engine::HostOptions& options);
// The window title, the asset root, the audio backend, the bridge's app side (log and replies)
// and the --game switch: set on the runner and its hooks.
void installHooks(engine::HostRunner& runner);
