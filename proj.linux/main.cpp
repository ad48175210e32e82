// arcade: the desktop host.
#include <cstdio>

#include "AppChoice.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostRunner.h"
#include "engine/runtime/Runtime.h"

int main(int argc, char** argv) {
  // The process's runtime: the asset source is chosen through it before the runner starts,
  // and it ends after the runner's frames have stopped.
  engine::Runtime runtime;
  engine::HostOptions options;
  std::string error;
  if (!options.parse(argc, argv, error)) {
    fprintf(stderr, "arcade: %s\n%s", error.c_str(), engine::HostOptions::usage().c_str());
    return 2;
  }
  if (options.help) {
    fputs(engine::HostOptions::usage().c_str(), stdout);
    printf("games: %s\n", gameNames().c_str());
    return 0;
  }
  if (!checkGame(options, error) || !useAssets(options, error)) {
    fprintf(stderr, "arcade: %s\n", error.c_str());
    return 2;
  }
  engine::HostRunner runner(options);
  installHooks(runner);
  auto app = makeApp(runner.options());
  return runner.run(*app);
}
