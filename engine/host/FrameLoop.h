#pragma once
// The frame stepping every host shares (the desktop runner and the Android glue): the renderer
// and the Stage on a GL surface, the draw of each frame, the app's launch and lifecycle hooks,
// and a new GL context. A host owns the surface and the clock and calls these on its GL thread.
#include <cstdint>

#include "engine/host/App.h"
#include "engine/render/StatsDisplay.h"

namespace engine {

class Scene;

class FrameLoop {
 public:
  // The GL context is current. Makes the renderer drawing into framebuffer (w x h pixels),
  // sizes the Stage's view and design resolution and installs the frame's draw.
  void open(uint32_t framebuffer, int w, int h);
  // The surface changed size (or framebuffer).
  void resize(uint32_t framebuffer, int w, int h);
  // Runs the app's launch hook; false (logged) when the app could not start.
  bool launch(App& app);
  bool isLaunched() const { return app != nullptr; }
  // The app's lifecycle hooks (the app stops and restarts the Stage's loop itself).
  void background();
  void foreground();
  // One frame of dt seconds; the Stage makes the first dt after a restart 0. False when the
  // loop is stopped and nothing was stepped or drawn.
  bool frame(float dt);
  // The old GL context is gone and a new one is current: every GL object is made again before
  // the next frame, which then draws as if nothing happened.
  void contextReplaced(uint32_t framebuffer, int w, int h);
  // Drops the scenes and the renderer while the context is still current.
  void close();

  const StatsDisplay& getStatsDisplay() const { return stats; }

  static constexpr float kDesignWidth = 320, kDesignHeight = 480, kContentScale = 2;

 private:
  App* app = nullptr;
  StatsDisplay stats;
  bool opened = false;
  bool trace = false;
  const Scene* tracedScene = nullptr;
};

}  // namespace engine
