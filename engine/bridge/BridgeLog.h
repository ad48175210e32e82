#pragma once
// A file of every message sent: one envelope a line, exactly the text handed to the app side.
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

class BridgeLog {
 public:
  BridgeLog() = default;
  BridgeLog(const BridgeLog&) = delete;
  BridgeLog& operator=(const BridgeLog&) = delete;
  ~BridgeLog();
  // Starts the file afresh; false (logged with the path) when it cannot be written.
  bool open(const std::string& path);
  void close();
  bool isOpen() const;
  // Appends the text and a newline, and flushes, so the file is whole if the process dies.
  void write(const std::string& envelope);

 private:
  mutable std::mutex lock;
  std::FILE* file = nullptr;
  std::string path;
};

}  // namespace engine
