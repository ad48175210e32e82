#pragma once
// Which application object arcade runs, and the hooks the library fills in.
#include <memory>

#include "engine/host/App.h"
#include "engine/host/HostRunner.h"

// The library's application when it is built in, else the engine demo.
std::unique_ptr<engine::App> makeApp(const engine::HostOptions& options);
// Bridge log and replies, the --game switch: set on the runner's hooks.
void installHooks(engine::HostRunner& runner);
