/*
 * Turns the command line into HostOptions fields in one pass from left to right. Flags set a bool;
 * options with a value take the next argument, and numbers are checked on the spot. Parsing stops
 * at the first bad argument with a message in error; fields set before it keep their new values,
 * so the options are half filled after a false. A repeated option overwrites the earlier one.
 */
#include "engine/host/HostOptions.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

// Takes a whole decimal number from 0 to 1000000000 and leaves out alone on failure. The end check
// refuses trailing text, so "12a" fails; a number too big for long is clamped by strtol and then
// fails the upper bound, before the cast to int could lose digits.
bool toInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > 1000000000L) return false;
  out = (int)v;
  return true;
}

// The latest wall clock taken: the end of the year 9999, in milliseconds.
constexpr double kLatestClockMs = 253402300799999.0;

// False for a path that does not exist too, so a missing file passes here and is left to whoever
// opens it.
bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Skips argv[0], the program's own name.
bool HostOptions::parse(int argc, char** argv, std::string& error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  return parse(args, error);
}

bool HostOptions::parse(const std::vector<std::string>& args, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like, even one starting with "--". The reference a still names the
    // option afterwards, as args itself does not change.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--demo") {
      demo = true;
    } else if (a == "--stats") {
      stats = true;
    } else if (a == "--check-loads") {
      checkLoads = true;
    } else if (a == "--present-noise") {
      presentNoise = true;
    } else if (a == "--frame-stats") {
      if (!value(frameStats)) return false;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--game") {
      if (!value(game)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      auto x = v.find('x');
      // "640x1136" splits at index 3 into 640 and 1136. "640x" fails on its empty height, and
      // "640x480x2" fails because "480x2" is not a whole number. toInt lets 0 through, hence the
      // two checks at the end.
      if (x == std::string::npos || !toInt(v.substr(0, x), width) ||
          !toInt(v.substr(x + 1), height) || width == 0 || height == 0) {
        error = "--size wants WxH in pixels, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--window-scale") {
      if (!value(v)) return false;
      char* end = nullptr;
      const double f = std::strtod(v.c_str(), &end);
      // The range is tested as a negated "inside", so nan, which compares false with everything,
      // is refused as well. An empty string needs its own test: strtod stops at its terminator,
      // just as after a good number.
      if (v.empty() || *end != 0 || !(f >= 0.1 && f <= 8)) {
        error = "--window-scale wants a factor from 0.1 to 8, not \"" + v + "\"";
        return false;
      }
      windowScale = static_cast<float>(f);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!toInt(v, frames)) {
        error = "--frames wants a count, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--input") {
      if (!value(inputFile)) return false;
      if (isFolder(inputFile)) {
        error = "--input wants a file, not the folder \"" + inputFile + "\"";
        return false;
      }
    } else if (a == "--bridge-log") {
      if (!value(bridgeLog)) return false;
    } else if (a == "--bridge-replies") {
      if (!value(bridgeReplies)) return false;
      if (isFolder(bridgeReplies)) {
        error = "--bridge-replies wants a file, not the folder \"" + bridgeReplies + "\"";
        return false;
      }
    } else if (a == "--lang") {
      if (!value(lang)) return false;
    } else if (a == "--platform") {
      if (!value(platform)) return false;
      // The runner treats any name but "ios" as Android, so other spellings have to be stopped
      // here.
      if (platform != "android" && platform != "ios") {
        error = "--platform wants android or ios, not \"" + platform + "\"";
        return false;
      }
    } else if (a == "--clock") {
      if (!value(v)) return false;
      char* end = nullptr;
      clockMs = strtod(v.c_str(), &end);
      // strtod accepts "inf" and "nan", which isfinite turns away. clockMs is already overwritten
      // when a check fails; hasClock is what says that it holds a usable time.
      if (v.empty() || *end != '\0' || !std::isfinite(clockMs) || clockMs < 0 ||
          clockMs > kLatestClockMs) {
        // The cast to an integer keeps the limit readable: to_string of a double would add six
        // decimals.
        error = "--clock wants milliseconds from 0 to " +
                std::to_string(static_cast<int64_t>(kLatestClockMs)) + ", not \"" + v + "\"";
        return false;
      }
      hasClock = true;
    } else if (a == "--data-dir") {
      if (!value(dataDir)) return false;
    } else if (a == "--assets") {
      if (!value(assets)) return false;
    } else if (a == "--out") {
      if (!value(outDir)) return false;
    } else if (a == "--audio-out") {
      if (!value(audioOut)) return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// The defaults quoted here (640x1136, out) repeat the initialisers in HostOptions.h, so change
// both together.
std::string HostOptions::usage() {
  return "usage: arcade [options]\n"
         "  --game NAME            the game to open (hover by default)\n"
         "  --demo                 the engine demo instead of the games\n"
         "  --headless             draw off screen (the default without a display)\n"
         "  --size WxH             surface in pixels (640x1136)\n"
         "  --window-scale F       window size as F x the surface (default: fit the screen)\n"
         "  --frames N             run N frames, then exit (dt 1/60 when headless)\n"
         "  --input FILE           scripted events: \"<frame> <event> [args]\"\n"
         "  --bridge-log FILE      every message sent to the app side, one a line\n"
         "  --bridge-replies FILE  replies to send back, by message name\n"
         "  --lang CODE            en, zh-Hans, ja, ...\n"
         "  --platform P           android or ios\n"
         "  --clock MS             start the wall clock at MS\n"
         "  --data-dir DIR         where the settings store lives\n"
         "  --assets SOURCE        the folder holding publish/, or a zip of it (as an APK)\n"
         "  --out DIR              screenshots and logs (out)\n"
         "  --audio-out FILE.wav   the mix, rendered in step with the frames (silent then)\n"
         "  --stats                show frames per second and draw calls\n"
         "  --check-loads          fail on any load in play (after a scene's first frame)\n"
         "  --present-noise        headless: noise in the frame buffer after each present\n"
         "  --frame-stats FILE     one line a frame: CPU, draw calls, textures, uploads, loads\n";
}

}  // namespace engine
