/*
 * Counts heap allocations per thread by defining malloc, its relatives and operator new in place
 * of glibc's, whose __libc_ entry points still do the work. An operator new bumps news, prints a
 * stack if traceNews() asked for one, then goes through the malloc() or posix_memalign() here, so
 * it shows in both totals. Under a sanitizer the counters just read 0.
 */
#include "bench/support/AllocCount.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCH_NO_ALLOC_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define BENCH_NO_ALLOC_COUNT 1
#endif
#endif

#ifndef BENCH_NO_ALLOC_COUNT

namespace {
// Plain data: no constructor to run, so malloc may count before anything is set up.
thread_local uint64_t allocations = 0, news = 0;
thread_local int traced = 0;  // stacks still to print
thread_local bool tracing = false;
}  // namespace

namespace benchalloc {
bool counting() { return true; }
uint64_t thisThread() { return allocations; }
uint64_t newsThisThread() { return news; }
void traceNews(int count) { traced = count; }
}  // namespace benchalloc

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  // Counted before the call, so failed attempts count too, and so does each retry from allocate().
  ++allocations;
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  ++allocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  // Counted even when the block is resized in place.
  ++allocations;
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
  ++allocations;
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  ++allocations;
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  // Must be a power of two no smaller than a pointer: 24 & 23 is 16, refused; 32 & 31 is 0,
  // accepted. A refused call isn't counted.
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  ++allocations;
  void* p = __libc_memalign(align, n);
  if (!p && n) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {
void trace() {
  // An operator new made while a stack is being printed would come back here; the flag ends that
  // recursion.
  if (traced <= 0 || tracing) return;
  tracing = true;
  --traced;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  static const char line[] = "-- operator new on a traced thread:\n";
  (void)!write(2, line, sizeof line - 1);
  // Writes straight to the descriptor, where backtrace_symbols() would malloc its result.
  backtrace_symbols_fd(frames, depth, 2);
  tracing = false;
}
void* allocate(size_t n) {
  ++news;
  trace();
  for (;;) {
    // Operator new may not return null for size 0, so one byte is asked for.
    if (void* p = malloc(n ? n : 1)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // The handler may free memory, so try again; it leaves the loop by throwing or by uninstalling
    // itself.
    handler();
  }
}
void* allocateAligned(size_t n, std::align_val_t align) {
  ++news;
  trace();
  // posix_memalign() refuses alignments below a pointer's size: with 8-byte pointers, 4 is raised
  // to 8.
  const size_t a = static_cast<size_t>(align) < sizeof(void*) ? sizeof(void*) : size_t(align);
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, a, n ? n : 1) == 0 && p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
// Doesn't use allocate(), whose bad_alloc would end the program in a noexcept function; failure
// comes back as null.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  ++news;
  trace();
  return malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  ++news;
  trace();
  return malloc(n ? n : 1);
}
void* operator new(size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return allocateAligned(n, a); }
// Plain, array and aligned blocks all come from glibc's heap, so free() takes each; size and
// alignment aren't needed.
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { free(p); }

#else

namespace benchalloc {
bool counting() { return false; }
uint64_t thisThread() { return 0; }
uint64_t newsThisThread() { return 0; }
void traceNews(int) {}
}  // namespace benchalloc

#endif
