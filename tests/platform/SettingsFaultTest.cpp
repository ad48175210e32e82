// The settings store on a real file system that fails: a small tmpfs mounted read-only, and one
// filled up. Mounting needs root; without it the tests skip and say why.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/store/Settings.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::Settings;
using support::LogCapture;
using support::TempFolder;

namespace {

class SettingsFault : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs; skipped";
    dir = tmp.path() + "disk";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(errno) << "); skipped";
    mounted = true;
  }
  void TearDown() override {
    Settings::instance().close();
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
  }
  void remount(unsigned long flags) {
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | flags, "size=256k"), 0)
        << std::strerror(errno);
  }
  // Lines that say a write was refused.
  static int refusals(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines) n += l.find("cannot write") != std::string::npos;
    return n;
  }
  TempFolder tmp;
  std::string dir;
  bool mounted = false;
};

TEST_F(SettingsFault, ReadOnlyDiskKeepsWritesReadableAndWritesThemWhenWritable) {
  Settings& s = Settings::instance();
  s.open(dir);
  s.setInt("score", -1);
  s.close();
  remount(MS_RDONLY);

  s.open(dir);
  LogCapture log;
  for (int i = 0; i < 40; ++i) {
    s.setInt("score", i);
    s.setString("name" + std::to_string(i), "v" + std::to_string(i));
    EXPECT_EQ(s.getInt("score"), i);
  }
  s.remove("name0");
  EXPECT_FALSE(s.has("name0"));
  EXPECT_EQ(s.getString("name39"), "v39");
  EXPECT_FALSE(s.isSaved());
  EXPECT_EQ(refusals(log), 1) << log.all();
  EXPECT_TRUE(log.has({"cannot write", dir + "/settings.db", "readonly"})) << log.all();
  // Said once: 81 refused writes make that one line and no other.
  EXPECT_EQ(log.lines.size(), 1u) << log.all();

  remount(0);
  s.flush();
  EXPECT_TRUE(s.isSaved()) << log.all();
  s.close();
  s.open(dir);
  EXPECT_EQ(s.getInt("score"), 39);
  EXPECT_FALSE(s.has("name0"));
  EXPECT_EQ(s.getString("name39"), "v39");
}

TEST_F(SettingsFault, FullDiskKeepsWritesAndTheyLandOnceSpaceReturns) {
  Settings& s = Settings::instance();
  s.open(dir);
  s.setString("before", std::string(2000, 'b'));
  // Fill what is left.
  std::string fill = dir + "/fill";
  FILE* f = std::fopen(fill.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string block(4096, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
  }
  std::fclose(f);

  LogCapture log;
  for (int i = 0; i < 200; ++i) {
    s.setString("k" + std::to_string(i), std::string(100, char('a' + i % 26)));
    ASSERT_EQ(s.getString("k" + std::to_string(i)), std::string(100, char('a' + i % 26)));
  }
  EXPECT_FALSE(s.isSaved());
  EXPECT_EQ(refusals(log), 1) << log.all();
  EXPECT_TRUE(log.has({"cannot write", dir + "/settings.db", "full"})) << log.all();

  // What landed while the disk was full, read by a connection of its own.
  int landed = -1;
  sqlite3* other = nullptr;
  if (sqlite3_open_v2((dir + "/settings.db").c_str(), &other, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK)
    sqlite3_exec(
        other, "SELECT count(*) FROM settings WHERE key GLOB 'k*'",
        [](void* n, int, char** v, char**) { return *static_cast<int*>(n) = std::atoi(v[0]), 0; },
        &landed, nullptr);
  sqlite3_close(other);
  std::printf("%d of 200 writes landed on the full disk\n", landed);

  ASSERT_EQ(std::remove(fill.c_str()), 0);
  s.setInt("after", 1);  // the next write takes the held ones along
  EXPECT_TRUE(s.isSaved()) << log.all();
  EXPECT_TRUE(log.has({"takes writes again"})) << log.all();
  s.close();
  s.open(dir);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(s.getString("k" + std::to_string(i)), std::string(100, char('a' + i % 26))) << i;
  EXPECT_EQ(s.getString("before"), std::string(2000, 'b'));
  EXPECT_EQ(s.getInt("after"), 1);
}

// A value the disk has no room for is held, and does not hold back the small writes after it,
// which fit.
TEST_F(SettingsFault, AValueTooLargeForTheDiskDoesNotHoldBackTheOnesThatFit) {
  Settings& s = Settings::instance();
  s.open(dir);
  s.setInt("before", 1);
  LogCapture log;
  s.setString("huge", std::string(400 * 1024, 'h'));  // more than the whole disk
  EXPECT_FALSE(s.isSaved());
  for (int i = 0; i < 20; ++i) s.setInt("small" + std::to_string(i), i);
  EXPECT_EQ(refusals(log), 1) << log.all();
  s.close();  // the huge one is lost, and said so
  EXPECT_TRUE(log.has({"closing", dir + "/settings.db", "1 value(s)"})) << log.all();
  s.open(dir);
  EXPECT_EQ(s.getInt("before"), 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.getInt("small" + std::to_string(i), -1), i) << i;
  EXPECT_FALSE(s.has("huge"));
}

}  // namespace
