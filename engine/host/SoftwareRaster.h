#pragma once
// Mesa's software rasterizer makes a thread a core and wakes every one of them for each batch
// of drawing it flushes: on a phone-sized surface the main thread spends more on those wakes
// than on its own frame. The hosts ask it for a few threads before GL starts; other drivers
// ignore the request.

namespace engine {

class SoftwareRaster {
 public:
  static constexpr unsigned kThreads = 4;
  // Sets LP_NUM_THREADS to kThreads when there are more cores than that; a count already set
  // is kept. It writes the environment: call it while no other thread may read it (both hosts'
  // open() do; once it is set, later calls change nothing).
  static void limitThreads(unsigned cores);
  // The same for this machine's cores.
  static void limitThreads();
};

}  // namespace engine
