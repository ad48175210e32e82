#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& sinkMutex() {
  static auto* m = new std::mutex();  // never destroyed: threads may log during exit
  return *m;
}
LogSink& sinkRef() {
  static auto* s = new LogSink();
  return *s;
}

// Lines shorter than this are formatted on the stack first.
constexpr size_t kShortLine = 256;

// Formats into out, keeping out's storage: a line no longer than one before costs no heap.
void vformatInto(std::string& out, const char* fmt, va_list ap) {
  char small[kShortLine];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n <= 0) {
    out.clear();
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
    return;
  }
  out.resize(static_cast<size_t>(n));
  std::vsnprintf(&out[0], out.size() + 1, fmt, ap);
}

std::string vformat(const char* fmt, va_list ap) {
  // Most texts fit on the stack, so a short one (a score) costs no heap at all.
  char small[256];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, ap);
  return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

void logf(LogLevel level, const char* tag, const char* fmt, ...) {
  // Each thread formats into its own kept line; a sink that logs again gets a fresh one.
  // Made with room for any short line, so that a line longer than the ones before costs no heap.
  thread_local std::string kept = [] {
    std::string line;
    line.reserve(kShortLine);
    return line;
  }();
  thread_local bool inUse = false;
  struct Use {
    bool outer;
    explicit Use(bool& flag) : outer(!flag), flag_(flag) { flag_ = true; }
    ~Use() {
      if (outer) flag_ = false;
    }
    bool& flag_;
  } use(inUse);
  std::string fresh;
  std::string& text = use.outer ? kept : fresh;
  va_list ap;
  va_start(ap, fmt);
  vformatInto(text, fmt, ap);
  va_end(ap);
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink = sinkRef();
  }
  if (sink)
    sink(level, tag ? tag : "", text);
  else
    std::fprintf(stderr, "%s: %s\n", tag ? tag : "", text.c_str());
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  LogSink old = sinkRef();
  sinkRef() = std::move(sink);
  return old;
}

std::string formatString(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace engine
