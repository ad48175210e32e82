#pragma once
// How large a frame buffer GL takes: a surface asked for on the command line is checked here
// before GL is asked for it (a driver given 10^9 pixels a side does not fail cleanly).

namespace engine {

class SurfaceLimit {
 public:
  // The largest side of a frame buffer (the smallest of GL's texture, render buffer and
  // viewport limits), with a context current; 0 without one.
  static int maxSide();
  // True when w x h fits; false with a log line naming the size and the limit.
  static bool fits(int w, int h);
};

}  // namespace engine
