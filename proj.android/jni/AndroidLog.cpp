/*
 * Passes the engine's log lines to logcat through a sink that holds no state; without __ANDROID__,
 * install() does nothing.
 */
#include "AndroidLog.h"

#include "engine/base/Log.h"

#ifdef __ANDROID__
#include <android/log.h>

void AndroidLog::install() {
  engine::setLogSink([](engine::LogLevel level, const std::string& tag, const std::string& text) {
    int priority = level == engine::LogLevel::Debug  ? ANDROID_LOG_DEBUG
                   : level == engine::LogLevel::Info ? ANDROID_LOG_INFO
                   : level == engine::LogLevel::Warn ? ANDROID_LOG_WARN
                                                     : ANDROID_LOG_ERROR;
    // Passing the text as an argument keeps a percent sign in it from being read as a format.
    __android_log_print(priority, tag.c_str(), "%s", text.c_str());
  });
}
#else
void AndroidLog::install() {}
#endif
