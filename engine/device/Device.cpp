/*
 * Answers questions about language, platform and time from one shared state, each access under its
 * lock. Language is worked out from the environment on first use and then kept; setLanguage()
 * replaces it at any time. Time comes from the set clock, or from the system when there is none.
 */
#include "engine/device/Device.h"

#include <sys/time.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/base/Service.h"

namespace engine {

namespace {
using DeviceState = Device::State;

DeviceState& state() { return Service<DeviceState>::get("Device"); }

double systemNow() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above ASCII can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string languageFromEnvironment() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    // LANGUAGE may list several, "fr:en"; the first one counts.
    std::string first(v);
    first = first.substr(0, first.find(':'));
    std::string code = Device::languageFromLocale(first);
    // A value that names no language, such as "C", passes the choice to the next variable.
    if (!code.empty()) return code;
  }
  return "en";
}
}  // namespace

std::string Device::languageFromLocale(const std::string& locale) {
  // "zh_CN.UTF-8" is cut to "zh_CN", then splits into "zh" and "cn" and gives "zh-Hans"; "pt_BR@x"
  // gives "pt".
  std::string s = locale.substr(0, locale.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "";
  for (char& c : s)
    if (c == '_') c = '-';
  size_t dash = s.find('-');
  std::string lang = lower(s.substr(0, dash));
  std::string rest = dash == std::string::npos ? "" : lower(s.substr(dash + 1));
  if (lang.empty()) return "";
  if (lang == "zh") {
    // A script wins over a region; Taiwan, Hong Kong and Macau write traditional characters.
    if (rest.find("hant") != std::string::npos) return "zh-Hant";
    // Tested before the regions, so "zh-Hans-HK" stays simplified.
    if (rest.find("hans") != std::string::npos) return "zh-Hans";
    if (rest == "tw" || rest == "hk" || rest == "mo") return "zh-Hant";
    return "zh-Hans";
  }
  return lang;
}

std::string Device::language() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.languageSet) {
    s.language = languageFromEnvironment();
    s.languageSet = true;
  }
  return s.language;
}

void Device::setLanguage(const std::string& code) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.language = code;
  // Keeps language() from replacing the code with the environment's.
  s.languageSet = true;
}

Platform Device::platform() {
  DeviceState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.platform;
}

void Device::setPlatform(Platform p) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.platform = p;
}

double Device::now() {
  std::function<double()> clock;
  // Without a runtime (a tool, a thread outliving it) the system clock answers.
  if (DeviceState* s = Service<DeviceState>::find()) {
    std::lock_guard<std::mutex> g(s->lock);
    // The clock is copied and called after the lock is released, so it may itself use Device's
    // language or platform.
    clock = s->clock;
  }
  return clock ? clock() : systemNow();
}

// floor, not a plain cast, rounds times before the epoch down as well: -0.5 gives -1, where a cast
// gives 0.
int64_t Device::nowSeconds() { return static_cast<int64_t>(std::floor(now())); }

void Device::setClock(std::function<double()> source) {
  DeviceState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.clock = std::move(source);
}

void Device::setFixedClock(double seconds) {
  setClock([seconds] { return seconds; });
}

}  // namespace engine
