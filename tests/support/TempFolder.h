#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace support {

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

}  // namespace support
