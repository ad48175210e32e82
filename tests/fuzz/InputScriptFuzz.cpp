// Host input: the input is read as an input script ("--input") and as a replies file
// ("--bridge-replies").
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/bridge/BridgeReplies.h"
#include "engine/host/InputScript.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    setLogSink([](LogLevel, const std::string&, const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  InputScript script;
  script.parse(text, "fuzz.txt");
  for (int frame = 0; frame <= script.lastFrame() && frame < 64; ++frame)
    (void)script.eventsAt(frame);
  BridgeReplies replies;
  replies.loadText(text, "fuzz.txt");
  (void)replies.repliesFor("getOnlineParams");
  return 0;
}
