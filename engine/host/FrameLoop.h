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
  // The app's lifecycle hooks (the app stops and restarts the Stage's loop itself); the audio
  // device pauses in the background and resumes in the foreground.
  void background();
  void foreground();
  // One frame shown, seconds after the last one. Play advances in fixed steps of kStep (60 a
  // second) whatever the display's rate: the frame runs as many steps as its time makes up
  // (none on a fast display's in-between frames, several after a slow one) and then draws the
  // latest state. A frame counts for at most kMaxFrameTime (0.1 s), so after a stall play goes
  // on where it was rather than racing to catch up. The Stage makes the first step after a
  // restart 0. Then the audio backend advances by the steps' time (a loopback device renders
  // their samples; in the background, the frame's time of silence). False when the loop is
  // stopped and nothing was stepped or drawn.
  bool frame(double seconds);
  // Steps run by the frames so far.
  uint64_t getSteps() const { return steps; }
  // The old GL context is gone and a new one is current: every GL object is made again before
  // the next frame, which then draws as if nothing happened.
  void contextReplaced(uint32_t framebuffer, int w, int h);
  // Memory is short: releases the textures and font atlases (with their glyph pages) that no
  // running scene holds, and says how many went. Returns that count.
  int releaseUnused();
  // Drops the scenes and the renderer while the context is still current.
  void close();

  const StatsDisplay& getStatsDisplay() const { return stats; }

  static constexpr float kDesignWidth = 320, kDesignHeight = 480, kContentScale = 2;
  static constexpr double kStep = 1.0 / 60, kMaxFrameTime = 0.1;
  // A step is taken once the time owed is within this of a whole step (and the time owed may
  // go that far below 0): a clock that jitters around the step still gives one step a frame.
  static constexpr double kStepSlack = kStep / 4;

 private:
  App* app = nullptr;
  double owed = 0;  // seconds of play the frames have made up and the steps not yet run
  uint64_t steps = 0;
  StatsDisplay stats;
  bool opened = false;
  bool trace = false;
  const Scene* tracedScene = nullptr;
};

}  // namespace engine
