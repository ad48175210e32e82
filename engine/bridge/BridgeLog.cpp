/*
 * Appends envelopes to a file under one mutex, so open(), write() and close() may come from
 * different threads. write() does nothing while no file is open.
 */
#include "engine/bridge/BridgeLog.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

BridgeLog::~BridgeLog() { close(); }

bool BridgeLog::open(const std::string& to) {
  std::lock_guard<std::mutex> g(lock);
  // Reopening closes the earlier file first, so if the new one fails no log is open.
  if (file) std::fclose(file);
  file = std::fopen(to.c_str(), "wb");
  if (!file) {
    ELOG_ERROR("bridge", "cannot write the bridge log %s: %s", to.c_str(), std::strerror(errno));
    return false;
  }
  path = to;
  return true;
}

void BridgeLog::close() {
  std::lock_guard<std::mutex> g(lock);
  if (file) std::fclose(file);
  file = nullptr;
}

bool BridgeLog::isOpen() const {
  std::lock_guard<std::mutex> g(lock);
  return file != nullptr;
}

void BridgeLog::write(const std::string& envelope) {
  std::lock_guard<std::mutex> g(lock);
  if (!file) return;
  if (std::fwrite(envelope.data(), 1, envelope.size(), file) != envelope.size() ||
      std::fputc('\n', file) == EOF || std::fflush(file) != 0)
    ELOG_ERROR("bridge", "cannot write the bridge log %s", path.c_str());
}

}  // namespace engine
