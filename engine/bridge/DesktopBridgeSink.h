#pragma once
// The desktop host's app side: every envelope sent goes to the bridge log (when one is named),
// and each message is answered from the replies file (when one is named) by its name; the
// answers are queued on the Bridge like replies from a real app, for the next frame.
#include <string>

#include "engine/bridge/BridgeLog.h"
#include "engine/bridge/BridgeReplies.h"

namespace engine {

class DesktopBridgeSink {
 public:
  // Either path may be empty. False when a named file cannot be used (logged with its path).
  bool open(const std::string& logPath, const std::string& repliesPath);
  // Makes this the Bridge's sink and hooks the Bridge to the Stage. Must outlive its use.
  void install();
  // What the sink does with one envelope.
  void handle(const std::string& envelope);

 private:
  BridgeLog log;
  BridgeReplies replies;
};

}  // namespace engine
