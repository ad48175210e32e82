#pragma once
// Heap allocations counted per thread, for the benchmarks: every operator new and every malloc,
// calloc, realloc and aligned allocation made on the calling thread (the GL driver's own calls
// on that thread included). Linking bench_alloc_count replaces the executable's allocator entry
// points; they hand on to glibc's. Under the sanitizers (which bring their own allocator)
// nothing is replaced and counting() is false.
#include <cstdint>

namespace benchalloc {

bool counting();
// Allocations made on this thread so far, and of them those made by operator new: C++ code,
// which on the frame's path is ours (the GL driver allocates with malloc).
uint64_t thisThread();
uint64_t newsThisThread();
// Prints the stacks of the next count operator news on this thread to stderr (finding what
// allocates in a frame: resolve the offsets with addr2line).
void traceNews(int count);

}  // namespace benchalloc
