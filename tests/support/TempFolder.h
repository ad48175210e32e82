#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards; and a log
// capture that keeps every line written while it lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/platform-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    dir = made ? std::string(made) + "/" : std::string("/tmp/");
  }
  ~TempFolder() {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
  }
  const std::string& path() const { return dir; }
  std::string operator/(const std::string& rel) const { return dir + rel; }
  // Writes bytes to a path under the folder, making the folders on the way.
  void write(const std::string& rel, const std::string& bytes) const {
    std::string full = dir + rel;
    std::string parent = full.substr(0, full.rfind('/'));
    std::string cmd = "mkdir -p '" + parent + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << full;
  }
  // The file's bytes; "<folder>" for a folder, "" when there is nothing.
  std::string read(const std::string& rel) const {
    struct stat st;
    if (::stat((dir + rel).c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return "<folder>";
    std::ifstream in(dir + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string dir;
};

class LogCapture {
 public:
  LogCapture() {
    previous =
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { lines.push_back(tag + ": " + text); });
  }
  ~LogCapture() { engine::setLogSink(previous); }
  // True when one line holds every one of the pieces.
  bool has(std::initializer_list<std::string> pieces) const {
    for (auto& line : lines) {
      bool all = true;
      for (auto& p : pieces) all = all && line.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string all() const {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  }
  std::vector<std::string> lines;

 private:
  engine::LogSink previous;
};

}  // namespace testsupport
