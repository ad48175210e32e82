#pragma once
// The desktop host's command line.
#include <string>
#include <vector>

namespace engine {

class HostOptions {
 public:
  std::string game;                // --game NAME (empty: the app's own first scene)
  bool demo = false;               // --demo: the engine demo instead of the library
  bool headless = false;           // --headless, or no display
  int width = 640, height = 1136;  // --size WxH
  float windowScale = 0;           // --window-scale F (0: the window fits the screen)
  int frames = -1;                 // --frames N; -1 runs until the window closes
  std::string inputFile;           // --input FILE
  std::string bridgeLog;           // --bridge-log FILE
  std::string bridgeReplies;       // --bridge-replies FILE
  std::string lang;                // --lang CODE
  std::string platform;            // --platform android|ios
  bool hasClock = false;           // --clock MS
  double clockMs = 0;
  std::string dataDir;         // --data-dir DIR
  std::string assets;          // --assets SOURCE: a folder or an archive holding publish/
  std::string outDir = "out";  // --out DIR
  std::string audioOut;        // --audio-out FILE.wav: the loopback device's mix
  bool stats = false;          // --stats
  bool checkLoads = false;     // --check-loads
  bool presentNoise = false;   // --present-noise: noise in the frame buffer after each present
  std::string frameStats;      // --frame-stats FILE
  bool help = false;           // --help

  // False with a message naming the option when an argument is missing or malformed.
  bool parse(const std::vector<std::string>& args, std::string& error);
  bool parse(int argc, char** argv, std::string& error);
  static std::string usage();
};

}  // namespace engine
