#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/PointTexts.h"
#include "engine/files/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::FileSystem;
using support::LogCapture;
using support::TempFolder;

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileSystem::instance().reset();
    FileSystem::instance().setRootDir(tmp.path());
    // Each file's content is its own relative path, so a result shows where it came from.
    for (const char* f : {"a/hd/x.png", "a/x.png", "b/hd/x.png", "b/x.png", "b/y.png", "a/w.png",
                          "b/hd/w.png", "a/sd/v.png", "a/hd/v.png", "a/dir.png", "b/sub/z.txt"})
      tmp.write(f, f);
    ::mkdir((tmp / "a/hd/dir.png").c_str(), 0755);
  }
  void TearDown() override { FileSystem::instance().reset(); }
  TempFolder tmp;
};

TEST_F(FileSystemTest, LookupOrder) {
  struct Case {
    std::vector<std::string> paths, order;
    const char* name;
    const char* found;  // relative to the temp folder; "" for none
  } cases[] = {
      // The resolution folder comes before the search path itself.
      {{"a", "b"}, {"hd"}, "x.png", "a/hd/x.png"},
      // Search paths come first: b's folder never beats a.
      {{"b", "a"}, {"hd"}, "x.png", "b/hd/x.png"},
      {{"a", "b"}, {"hd"}, "w.png", "a/w.png"},
      {{"a", "b"}, {}, "x.png", "a/x.png"},
      {{"a", "b"}, {"hd"}, "y.png", "b/y.png"},
      // Resolution folders in their given order.
      {{"a"}, {"sd", "hd"}, "v.png", "a/sd/v.png"},
      {{"a"}, {"hd", "sd"}, "v.png", "a/hd/v.png"},
      // A folder with the name is not the file.
      {{"a"}, {"hd"}, "dir.png", "a/dir.png"},
      // Names may hold folders.
      {{"a", "b/"}, {"hd"}, "sub/z.txt", "b/sub/z.txt"},
      {{"a", "b"}, {"hd"}, "none.png", ""},
      {{"a", "b"}, {"hd"}, "", ""},
  };
  for (auto& c : cases) {
    auto& fs = FileSystem::instance();
    fs.setSearchPaths(c.paths);
    fs.setResolutionOrder(c.order);
    std::string expected = *c.found ? tmp / c.found : "";
    EXPECT_EQ(fs.fullPathFor(c.name), expected) << c.name;
    EXPECT_EQ(fs.exists(c.name), *c.found != 0) << c.name;
    if (*c.found) {
      EXPECT_EQ(fs.readText(c.name), c.found);
    }
  }
}

TEST_F(FileSystemTest, SearchPathsAbsoluteNamesAndRoot) {
  auto& fs = FileSystem::instance();
  fs.addSearchPath("a");
  fs.addSearchPath("a/");       // the same path
  fs.addSearchPath(tmp / "b");  // absolute paths ignore the root
  EXPECT_EQ(fs.getSearchPaths(), (std::vector<std::string>{"a/", tmp / "b/"}));
  EXPECT_EQ(fs.fullPathFor("y.png"), tmp / "b/y.png");

  // Absolute names as they are, found or not.
  EXPECT_EQ(fs.fullPathFor(tmp / "b/x.png"), tmp / "b/x.png");
  EXPECT_EQ(fs.fullPathFor("/nowhere/q.png"), "/nowhere/q.png");
  EXPECT_FALSE(fs.exists("/nowhere/q.png"));

  fs.setRootDir(tmp / "b");
  fs.setSearchPaths({"sub"});
  EXPECT_EQ(fs.fullPathFor("z.txt"), tmp / "b/sub/z.txt");
}

TEST_F(FileSystemTest, ReadsBytesExactlyAndLogsMissingNames) {
  std::string bytes("\0\x01\xff\r\n\x80 end", 10);
  tmp.write("a/blob.bin", bytes);
  auto& fs = FileSystem::instance();
  fs.setSearchPaths({"a"});
  std::string out = "stale";
  ASSERT_TRUE(fs.readBytes("blob.bin", out));
  EXPECT_EQ(out, bytes);

  LogCapture log;
  out = "stale";
  EXPECT_FALSE(fs.readBytes("ghost.bin", out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(fs.readText("ghost.txt"), "");
  EXPECT_TRUE(log.has({"ghost.bin"})) << log.all();
  EXPECT_TRUE(log.has({"ghost.txt"})) << log.all();
}

TEST_F(FileSystemTest, WritableFolderIsMadeAndEndsWithSlash) {
  auto& fs = FileSystem::instance();
  fs.setWritableDir(tmp / "data/deep");
  EXPECT_EQ(fs.writableDir(), tmp / "data/deep/");
  struct stat st;
  ASSERT_EQ(::stat((tmp / "data/deep").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(PointFromString, ParsesPointsAndRejectsTheRest) {
  struct Case {
    const char* text;
    float x, y;
    bool ok;
  } cases[] = {
      {"{1,2}", 1, 2, true},         {"{ -3.5 , 40 }", -3.5f, 40, true},
      {"{0.25,-0}", 0.25f, 0, true}, {"  {1e1,2}  ", 10, 2, true},
      {"{1,2", 0, 0, false},         {"1,2", 0, 0, false},
      {"{a,b}", 0, 0, false},        {"", 0, 0, false},
      {"{1,2}x", 0, 0, false},       {"{1}", 0, 0, false},
  };
  for (auto& c : cases) {
    LogCapture log;
    engine::Vec2 p = FileSystem::pointFromString(c.text);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.text;
    EXPECT_EQ(log.has({std::string("\"") + c.text + "\""}), !c.ok) << c.text << "\n" << log.all();
  }
}

// The points of plists are read as every other reader reads them; a text that is none is
// logged and reads as the origin.
TEST(PointFromString, ReadsWhatParsePointReads) {
  for (const PointText& c : kPointTexts) {
    LogCapture log;
    EXPECT_EQ(FileSystem::pointFromString(c.text),
              c.ok ? engine::Vec2(c.x, c.y) : engine::Vec2::ZERO)
        << c.text;
    EXPECT_EQ(log.has({std::string("not a point: \"") + c.text + "\""}), !c.ok) << c.text;
  }
}

}  // namespace
