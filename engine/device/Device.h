#pragma once
// What the library asks of the device: its language, the target platform and the wall clock.
// The settings live in the engine runtime (engine/runtime/Runtime.h); hosts and tests switch
// them.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace engine {

enum class Platform { Android, IOS };

class Device {
 public:
  // The language code: "en", "zh-Hans", "zh-Hant", "ja", "ko", "fr", ... Until set, taken from
  // the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); "en" when none names a language.
  static std::string language();
  static void setLanguage(const std::string& code);
  // Maps a POSIX locale ("zh_CN.UTF-8", "ja_JP", "pt_BR@x") or a tag ("zh-Hant-TW") to the code
  // above; "" for "C", "POSIX" or nothing.
  static std::string languageFromLocale(const std::string& locale);

  // The platform the library believes it runs on. Android until set.
  static Platform platform();
  static void setPlatform(Platform p);

  // Wall clock in seconds since the Unix epoch, microsecond resolution.
  static double now();
  // The same clock, whole seconds (rounded down).
  static int64_t nowSeconds();
  // Replaces the clock; an empty function restores the system clock.
  static void setClock(std::function<double()> source);
  // A clock that always reads the given time.
  static void setFixedClock(double seconds);

  // What the runtime keeps for Device.
  struct State {
    std::mutex lock;
    bool languageSet = false;
    std::string language;
    Platform platform = Platform::Android;
    std::function<double()> clock;
  };
};

}  // namespace engine
