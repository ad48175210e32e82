// The GL driver (llvmpipe) keeps a few one-time allocations and is unloaded before the leak
// check runs, so the report cannot name it. Keeping it loaded lets the check name it and skip
// it, while still catching ours.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct Resident {
  Resident() {
    for (const char* lib :
         {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libglapi.so.0"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} resident;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libglapi.so\nleak:"
         "libLLVM\n";
}
