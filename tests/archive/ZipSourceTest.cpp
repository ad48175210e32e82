#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "engine/archive/AssetSource.h"
#include "engine/archive/ZipSource.h"
#include "engine/files/FileSystem.h"
#include "engine/files/FolderSource.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::AssetSource;
using engine::FileSystem;
using engine::ZipSource;
using support::LogCapture;
using support::TempFolder;

namespace {

// A zip of the files (name -> bytes), stored uncompressed so a test can damage an entry (or
// deflated).
void writeZip(const std::string& path, const std::map<std::string, std::string>& files,
              zip_int32_t method = ZIP_CM_STORE) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (auto& f : files) {
    zip_source_t* src = zip_source_buffer(za, f.second.data(), f.second.size(), 0);
    zip_int64_t i = zip_file_add(za, f.first.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), method, 0);
  }
  zip_dir_add(za, "pub/empty/", 0);
  ASSERT_EQ(zip_close(za), 0);
}

// Sets a 4-byte field of the central directory's record for the entry (20: its compressed size,
// 24: its size), as a hostile archive would declare it.
void declare(std::string& zip, const std::string& entry, size_t field, uint32_t value) {
  size_t at = 0;
  while ((at = zip.find("PK\1\2", at)) != std::string::npos) {
    if (zip.compare(at + 46, entry.size(), entry) == 0) break;
    ++at;
  }
  ASSERT_NE(at, std::string::npos) << entry;
  for (int i = 0; i < 4; ++i) zip[at + field + i] = static_cast<char>(value >> (8 * i));
}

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
  ASSERT_TRUE(AssetSource::use(tmp / "assets.zip!/pub"));
  EXPECT_EQ(fs.getRootDir(), tmp / "assets.zip/pub/");
  EXPECT_EQ(fs.fullPathFor("y.txt"), tmp / "assets.zip/pub/y.txt");
  std::string bytes;
  EXPECT_TRUE(fs.readFile(tmp / "assets.zip/top.txt", bytes));
  EXPECT_EQ(bytes, "top.txt");
  // Paths outside the archive still come from the disk.
  EXPECT_TRUE(fs.readFile(tmp / "folder/top.txt", bytes));
  EXPECT_EQ(bytes, "top.txt");
  EXPECT_FALSE(fs.readFile(tmp / "assets.zip/missing.txt", bytes));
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
  zip[at + 9] = 'Q';
  tmp.write("damaged.zip", zip);
  auto src = ZipSource::open(tmp / "damaged.zip");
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

// Sizes and counts an archive declares are not trusted: each lie is refused with a line naming
// the archive and the limit, before memory is spent on it, and the archive's other entries read.
TEST_F(ZipSourceTest, HostileArchivesAreRefusedWithALineAndCostNoMemory) {
  const std::string repro = std::string(ARCADE_SOURCE_DIR) + "/tests/fuzz/regression/zip/";
  const std::string cap = std::to_string(ZipSource::kMaxEntryBytes);
  // A real 1 MB entry read in many chunks, beside the hostile one.
  std::string big(1 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  {
    // A bomb: a real entry one byte over the cap, deflated to a few kilobytes.
    writeZip(
        tmp / "bomb.zip",
        {{"pub/bomb.bin", std::string(ZipSource::kMaxEntryBytes + 1, 'z')}, {"pub/big.bin", big}},
        ZIP_CM_DEFLATE);
    // A deflated entry that says it is smaller than it is.
    writeZip(tmp / "deflated.zip", {{"pub/x.bin", std::string(1 << 20, 'x')}, {"pub/big.bin", big}},
             ZIP_CM_DEFLATE);
    std::string zip = tmp.read("deflated.zip");
    declare(zip, "pub/x.bin", 24, 1000);
    tmp.write("undersized.zip", zip);
    // A stored entry that says it takes more of the archive than the archive is.
    writeZip(tmp / "stored.zip", {{"pub/x.bin", "tiny"}, {"pub/big.bin", big}});
    zip = tmp.read("stored.zip");
    declare(zip, "pub/x.bin", 20, 20u << 20);
    declare(zip, "pub/x.bin", 24, 20u << 20);
    tmp.write("oversized.zip", zip);
  }
  struct Case {
    std::string archive, entry;  // "" for the first entry
    std::vector<std::string> logged;
  } cases[] = {
      {repro + "zip-size-2e62.zip",
       "publish/resources-iphonehd/Strings.plist",
       {"zip-size-2e62.zip", "Strings.plist", "4611686018427387904 bytes", cap}},
      {repro + "zip-size-4g.zip",
       "publish/resources-iphonehd/Strings.plist",
       {"zip-size-4g.zip", "Strings.plist", "4294967280 bytes", cap}},
      // Its one entry's name is damaged too.
      {repro + "zip-declared-4g.fuzz.zip",
       "",
       {"zip-declared-4g.fuzz.zip", "4294967227 bytes", cap}},
      {tmp / "bomb.zip", "pub/bomb.bin", {"bomb.zip", "pub/bomb.bin", cap}},
      {tmp / "undersized.zip",
       "pub/x.bin",
       {"undersized.zip", "pub/x.bin", "more than its declared"}},
      {tmp / "oversized.zip", "pub/x.bin", {"oversized.zip", "pub/x.bin", "of an archive of"}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto src = ZipSource::open(c.archive);
    ASSERT_NE(src, nullptr) << c.archive << "\n" << log.all();
    std::string entry = c.entry.empty() && src->entryCount() ? src->names()[0] : c.entry;
    std::string bytes = "old";
    EXPECT_FALSE(src->read(c.archive + "/" + entry, bytes)) << c.archive;
    EXPECT_TRUE(bytes.empty()) << c.archive;
    EXPECT_LE(bytes.capacity(), 1u << 20) << c.archive;
    bool logged = false;
    for (auto& l : log.lines) {
      bool all = true;
      for (auto& p : c.logged) all = all && l.find(p) != std::string::npos;
      logged = logged || all;
    }
    EXPECT_TRUE(logged) << c.archive << "\n" << log.all();
    // A stream of it is refused as well, or reads into the same refusal.
    LogCapture streamLog;
    if (auto in = src->openStream(c.archive + "/" + entry)) {
      char piece[4096];
      long got = 0;
      while ((got = in->read(piece, sizeof piece)) > 0) {
      }
      EXPECT_EQ(got, -1) << c.archive;
    }
    EXPECT_TRUE(streamLog.has({c.logged.front()})) << c.archive << "\n" << streamLog.all();
    if (src->isFile(c.archive + "/pub/big.bin")) {
      EXPECT_TRUE(src->read(c.archive + "/pub/big.bin", bytes)) << c.archive;
      EXPECT_TRUE(bytes == big) << c.archive;
    }
  }
}

// A stream gives an entry's bytes as read() does, whatever the pieces and seeks, from the folder,
// a stored entry (which libzip seeks) and a deflated one (which it cannot), and reads on after
// the source is let go. A damaged entry reads as an error at its end, logged once.
TEST_F(ZipSourceTest, AStreamReadsAnEntryAsReadGivesIt) {
  std::string big(1 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  tmp.write("folder/pub/big.bin", big);
  writeZip(tmp / "stored.zip", {{"pub/big.bin", big}});
  writeZip(tmp / "deflated.zip", {{"pub/big.bin", big}}, ZIP_CM_DEFLATE);
  engine::FolderSource folder;
  struct Case {
    const char* what;
    std::function<std::unique_ptr<engine::FileStream>()> open;
  } cases[] = {
      {"folder", [&] { return folder.openStream(tmp / "folder/pub/big.bin"); }},
      {"stored",
       [&] {
         return ZipSource::open(tmp / "stored.zip")->openStream(tmp / "stored.zip/pub/big.bin");
       }},
      {"deflated",
       [&] {
         return ZipSource::open(tmp / "deflated.zip")->openStream(tmp / "deflated.zip/pub/big.bin");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<engine::FileStream> in = c.open();  // its source is already let go
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->size(), big.size());
    std::string got;
    const size_t pieces[] = {1, 7, 4096, 65537};
    char buf[65537];
    for (size_t i = 0;; ++i) {
      const long n = in->read(buf, pieces[i % 4]);
      ASSERT_GE(n, 0);
      if (n == 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_TRUE(got == big) << got.size() << " bytes";
    // Back, forward, to the end and past it.
    for (const uint64_t at : {uint64_t(600001), uint64_t(3), uint64_t(999999), uint64_t(17)}) {
      ASSERT_TRUE(in->seek(at)) << at;
      EXPECT_EQ(in->tell(), at);
      ASSERT_EQ(in->read(buf, 1000), static_cast<long>(std::min<uint64_t>(1000, big.size() - at)));
      EXPECT_EQ(std::string(buf, 10), big.substr(at, 10)) << at;
    }
    EXPECT_TRUE(in->seek(big.size()));
    EXPECT_EQ(in->read(buf, 10), 0);
    EXPECT_FALSE(in->seek(big.size() + 1));
  }
  // One byte of the stored entry changed: the bytes come, then the checksum fails at the end.
  std::string zip = tmp.read("stored.zip");
  const size_t data = zip.find("pub/big.bin") + std::strlen("pub/big.bin");
  zip[data + 5000] = static_cast<char>(zip[data + 5000] ^ 1);
  tmp.write("damaged.zip", zip);
  LogCapture log;
  auto in = ZipSource::open(tmp / "damaged.zip")->openStream(tmp / "damaged.zip/pub/big.bin");
  ASSERT_NE(in, nullptr);
  char buf[4096];
  long n = 0, total = 0;
  while ((n = in->read(buf, sizeof buf)) > 0) total += n;
  EXPECT_EQ(n, -1) << total << " bytes read";
  EXPECT_EQ(in->read(buf, sizeof buf), -1);
  EXPECT_TRUE(log.has({"damaged.zip", "pub/big.bin", "damaged"})) << log.all();
  EXPECT_EQ(
      std::count_if(log.lines.begin(), log.lines.end(),
                    [](const std::string& l) { return l.find("is damaged") != std::string::npos; }),
      1)
      << log.all();
}

TEST_F(ZipSourceTest, AnArchiveOfTooManyEntriesIsNotOpened) {
  std::map<std::string, std::string> many;
  // With the folder entry writeZip adds, one over the limit.
  for (uint64_t i = 0; i < ZipSource::kMaxEntries; ++i) many["e/" + std::to_string(i)] = "";
  writeZip(tmp / "many.zip", many);
  LogCapture log;
  EXPECT_EQ(ZipSource::open(tmp / "many.zip"), nullptr);
  EXPECT_TRUE(log.has({"many.zip", std::to_string(ZipSource::kMaxEntries + 1) + " entries",
                       std::to_string(ZipSource::kMaxEntries)}))
      << log.all();
  // One fewer is fine.
  many.erase(many.begin());
  writeZip(tmp / "many.zip", many);
  auto src = ZipSource::open(tmp / "many.zip");
  ASSERT_NE(src, nullptr) << log.all();
  EXPECT_EQ(src->entryCount(), ZipSource::kMaxEntries - 1);
}

}  // namespace
