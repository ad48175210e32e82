/*
 * Names the requested service on stderr and then aborts, so Service::get never goes on with an
 * empty slot.
 */
#include "engine/base/Service.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void serviceMissing(const char* name) {
  std::fprintf(stderr,
               "engine: %s asked for with no engine runtime; the host makes one "
               "(engine/runtime/Runtime.h) before anything runs\n",
               name);
  std::abort();
}

}  // namespace engine
