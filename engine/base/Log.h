#pragma once
// Logging with printf-style formats under a tag. Tests can capture the lines.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;

// Formats and writes one line ("tag: text") to stderr, or to the capture sink when one is set.
void logf(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// printf into a std::string, never past a buffer.
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

#define ELOG(tag, ...) ::engine::logf(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define ELOG_DEBUG(tag, ...) ::engine::logf(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define ELOG_WARN(tag, ...) ::engine::logf(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define ELOG_ERROR(tag, ...) ::engine::logf(::engine::LogLevel::Error, tag, __VA_ARGS__)
