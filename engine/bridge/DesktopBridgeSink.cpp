/*
 * Logs each envelope, then queues its canned replies through Bridge::receive(), so handlers run
 * from a later pump() and not inside send().
 */
#include "engine/bridge/DesktopBridgeSink.h"

#include "engine/bridge/Bridge.h"

namespace engine {

bool DesktopBridgeSink::open(const std::string& logPath, const std::string& repliesPath) {
  bool ok = true;
  if (!logPath.empty()) ok = log.open(logPath) && ok;
  // load() stands before && so it runs even when the log failed.
  if (!repliesPath.empty()) ok = replies.load(repliesPath) && ok;
  return ok;
}

void DesktopBridgeSink::install() {
  Bridge::instance().setSink([this](const std::string& envelope) { handle(envelope); });
  Bridge::instance().attachToStage();
}

void DesktopBridgeSink::handle(const std::string& envelope) {
  log.write(envelope);
  for (auto& reply : replies.answer(envelope)) Bridge::instance().receive(reply);
}

}  // namespace engine
