#pragma once
// Every line logged while it lives, as "tag: text"; the sink before it comes back after it.
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace support {

class LogCapture {
 public:
  LogCapture() {
    // Lines may come from other threads (decoders, a host's side thread).
    previous = engine::setLogSink(
        [this](engine::LogLevel, const std::string& tag, const std::string& text) {
          std::lock_guard<std::mutex> lock(m);
          lines.push_back(tag + ": " + text);
        });
  }
  ~LogCapture() { engine::setLogSink(previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True when a line holds the piece.
  bool has(const std::string& piece) const {
    for (const std::string& line : lines)
      if (line.find(piece) != std::string::npos) return true;
    return false;
  }
  // True when one line holds every one of the pieces.
  bool has(std::initializer_list<std::string> pieces) const {
    for (const std::string& line : lines) {
      bool all = true;
      for (const std::string& p : pieces) all = all && line.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  // Every line, one after another.
  std::string all() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

  std::vector<std::string> lines;

 private:
  engine::LogSink previous;
  std::mutex m;
};

}  // namespace support
