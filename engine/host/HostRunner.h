#pragma once
// Runs an App on a host: sets up the device, files, store, GL, renderer and Stage from the
// options, launches the app, then steps frames feeding window events and the input script,
// and saves the screenshots it asks for.
#include <functional>
#include <memory>
#include <string>

#include "engine/host/App.h"
#include "engine/host/FrameLoop.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/host/InputScript.h"

namespace engine {

// Points where other modules plug into a run.
struct HostHooks {
  // For a run that is headless from the start, on a thread of its own while the GL surface
  // opens: work that needs neither GL nor the app (the sound device). beforeLaunch follows once
  // it has finished; a run that opens a window has no such call.
  std::function<void(const HostOptions&)> prepare;
  // Before the app launches (the bridge log and replies are set up here).
  std::function<void(const HostOptions&)> beforeLaunch;
  // After the launch, before the first frame (--game swaps the first scene here).
  std::function<void(const HostOptions&)> afterLaunch;
  // A scripted "reply JSON" line, handed over in its frame.
  std::function<void(const std::string& json)> reply;
  // After the last frame, while the GL context is still current.
  std::function<void()> shutdown;
};

class HostRunner {
 public:
  explicit HostRunner(HostOptions options) : opts(std::move(options)) {}
  HostHooks& hooks() { return hostHooks; }
  const HostOptions& options() const { return opts; }
  // The window's title, when a window is made.
  void setTitle(const std::string& text) { title = text; }
  const std::string& getTitle() const { return title; }

  // The exit status: 0; 1 when the host or the input script cannot start; 2 when the surface
  // size is larger than GL takes.
  int run(App& app);

  // The design width every scene is laid out for, and the images' pixels per point.
  static constexpr float kDesignWidth = FrameLoop::kDesignWidth,
                         kDesignHeight = FrameLoop::kDesignHeight,
                         kContentScale = FrameLoop::kContentScale;

 private:
  void apply(const InputEvent& e);
  bool shot(const std::string& name);
  HostOptions opts;
  HostHooks hostHooks;
  std::string title = "arcade";
  std::unique_ptr<Host> host;
  FrameLoop loop;
  double clockStart = 0, simTime = 0;
};

}  // namespace engine
