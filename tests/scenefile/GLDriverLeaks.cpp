// The GL driver (llvmpipe) keeps a few one-time allocations that the leak checker reports once
// the driver is unloaded at exit; they are the driver's, not ours. The driver has no frame
// pointers, so only the slow unwinder reaches the frame that tells them apart.
extern "C" const char* __lsan_default_suppressions() { return "leak:__pthread_once_slow\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
