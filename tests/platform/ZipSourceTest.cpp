/*
 * Builds the same small file tree twice, as a plain folder and as a zip, and checks that lookups
 * through either give the same bytes. Each test starts from a reset FileSystem singleton, picks a
 * source with AssetSource::use or opens one with ZipSource::open, then reads through it. The
 * remaining cases cover a root inside the archive, sources that must be refused, and an entry
 * whose data no longer matches its checksum.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <map>

#include "TempFolder.h"
#include "engine/archive/AssetSource.h"
#include "engine/archive/ZipSource.h"
#include "engine/files/FileSystem.h"

using engine::AssetSource;
using engine::FileSystem;
using engine::ZipSource;
using testsupport::LogCapture;
using testsupport::TempFolder;

namespace {

// A zip of the files (name -> bytes), stored uncompressed so a test can damage an entry.
void writeZip(const std::string& path, const std::map<std::string, std::string>& files) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (auto& f : files) {
    // The last argument 0 leaves the bytes owned by the caller, and libzip reads them only when
    // the archive is closed, so the map must outlive zip_close.
    zip_source_t* src = zip_source_buffer(za, f.second.data(), f.second.size(), 0);
    zip_int64_t i = zip_file_add(za, f.first.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  zip_dir_add(za, "pub/empty/", 0);
  // Nothing reaches the disk before this call; a failed write shows up here, not in the adds
  // above.
  ASSERT_EQ(zip_close(za), 0);
}

// Each file holds its own path as its content, so the bytes read tell which candidate the lookup
// picked.
const std::map<std::string, std::string> kFiles = {{"pub/hd/x.png", "pub/hd/x.png"},
                                                   {"pub/x.png", "pub/x.png"},
                                                   {"pub/y.txt", "pub/y.txt"},
                                                   {"pub/game/hd/x.png", "pub/game/hd/x.png"},
                                                   {"top.txt", "top.txt"}};

class ZipSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileSystem::instance().reset();
    for (auto& f : kFiles) tmp.write("folder/" + f.first, f.second);
    writeZip(tmp / "assets.zip", kFiles);
  }
  // The FileSystem outlives the fixture, so its root and search paths must not reach the next
  // test.
  void TearDown() override { FileSystem::instance().reset(); }
  TempFolder tmp;
};

// The same lookups through the folder and through the zip give the same bytes.
TEST_F(ZipSourceTest, AZipReadsLikeTheFolderItWasMadeFrom) {
  struct Case {
    std::vector<std::string> paths;
    const char* name;
    const char* found;  // "" for none
  } cases[] = {
      {{"pub"}, "x.png", "pub/hd/x.png"},
      {{"pub/game", "pub"}, "x.png", "pub/game/hd/x.png"},
      {{"pub/game", "pub"}, "y.txt", "pub/y.txt"},
      {{"pub"}, "top.txt", ""},
      {{"pub"}, "empty", ""},  // a folder entry is no file
      {{""}, "top.txt", "top.txt"},
      {{"pub"}, "./hd//x.png", "pub/hd/x.png"},
  };
  for (const char* source : {"folder", "assets.zip"}) {
    FileSystem& fs = FileSystem::instance();
    fs.reset();
    ASSERT_TRUE(AssetSource::use(tmp / source)) << source;
    fs.setResolutionOrder({"hd"});
    // With "hd" set, x.png under {"pub/game", "pub"} gives pub/game/hd/x.png, while y.txt, absent
    // from pub/game, falls through to pub/y.txt.
    for (const Case& c : cases) {
      fs.setSearchPaths(c.paths);
      std::string bytes;
      bool ok = fs.readBytes(c.name, bytes);
      EXPECT_EQ(ok, *c.found != 0) << source << " " << c.name;
      EXPECT_EQ(bytes, c.found) << source << " " << c.name;
      EXPECT_EQ(fs.exists(c.name), *c.found != 0) << source << " " << c.name;
    }
  }
}

TEST_F(ZipSourceTest, TheArchiveIsAFolderOnItsPathAndAFolderInsideCanBeTheRoot) {
  FileSystem& fs = FileSystem::instance();
  // The "!/" parts the archive from the folder inside it; the resulting root has no "!" and ends
  // in a slash.
  ASSERT_TRUE(AssetSource::use(tmp / "assets.zip!/pub"));
  EXPECT_EQ(fs.getRootDir(), tmp / "assets.zip/pub/");
  EXPECT_EQ(fs.fullPathFor("y.txt"), tmp / "assets.zip/pub/y.txt");
  std::string bytes;
  // A full path reaches top.txt even though it lies above the root pub/.
  EXPECT_TRUE(fs.readFile(tmp / "assets.zip/top.txt", bytes));
  EXPECT_EQ(bytes, "top.txt");
  // Paths outside the archive still come from the disk.
  EXPECT_TRUE(fs.readFile(tmp / "folder/top.txt", bytes));
  EXPECT_EQ(bytes, "top.txt");
  EXPECT_FALSE(fs.readFile(tmp / "assets.zip/missing.txt", bytes));
  // The buffer still held "top.txt" from the read before, so a failed read must clear it.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(ZipSourceTest, BadArchivesAreLoggedAndChangeNothing) {
  tmp.write("not.zip", "this is no zip archive at all, only text");
  tmp.write("empty.zip", "");
  struct Case {
    std::string source;
    const char* logged;
  } cases[] = {
      {tmp / "missing.zip", "missing.zip"},
      {tmp / "not.zip", "cannot open the archive"},
      {tmp / "empty.zip", "cannot open the archive"},
      {"", "no asset source"},
  };
  FileSystem& fs = FileSystem::instance();
  for (const Case& c : cases) {
    // A known root is set before each case, so a refused source that altered it would show below.
    fs.setRootDir(tmp / "folder");
    LogCapture log;
    EXPECT_FALSE(AssetSource::use(c.source)) << c.source;
    EXPECT_TRUE(log.has({c.logged})) << log.all();
    EXPECT_EQ(fs.getRootDir(), tmp / "folder/") << c.source;
  }
  EXPECT_EQ(ZipSource::open(tmp / "not.zip"), nullptr);
}

TEST_F(ZipSourceTest, ADamagedEntryIsLoggedAndReadsAsNothing) {
  // Flip a byte of one stored entry's data: its checksum no longer matches.
  std::string zip = tmp.read("assets.zip");
  size_t at = zip.find("pub/y.txtpub/y.txt");  // the local header's name, then the data
  ASSERT_NE(at, std::string::npos);
  // The name pub/y.txt is 9 characters long, so at + 9 is the first data byte, 'p'. The length
  // stays the same and the archive's directory still fits.
  zip[at + 9] = 'Q';
  tmp.write("damaged.zip", zip);
  auto src = ZipSource::open(tmp / "damaged.zip");
  // Opening succeeds despite the damage; the failure comes only when the entry is read.
  ASSERT_NE(src, nullptr);
  LogCapture log;
  std::string bytes = "old";
  EXPECT_FALSE(src->read(tmp / "damaged.zip/pub/y.txt", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(log.has({"damaged.zip", "pub/y.txt"})) << log.all();
  // The others are still whole.
  EXPECT_TRUE(src->read(tmp / "damaged.zip/pub/x.png", bytes));
  EXPECT_EQ(bytes, "pub/x.png");
}

}  // namespace
