/*
 * Puts the thread cap into the environment before GL starts.
 */
#include "engine/host/SoftwareRaster.h"

#include <stdlib.h>

#include <string>
#include <thread>

namespace engine {

void SoftwareRaster::limitThreads(unsigned cores) {
  if (cores <= kThreads) return;
  setenv("LP_NUM_THREADS", std::to_string(kThreads).c_str(), 0);
}

// An unknown core count reads as 0, which sets nothing.
void SoftwareRaster::limitThreads() { limitThreads(std::thread::hardware_concurrency()); }

}  // namespace engine
