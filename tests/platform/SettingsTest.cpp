#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>

#include "engine/store/Settings.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::Settings;
using support::LogCapture;
using support::TempFolder;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings::instance().open(tmp.path()); }
  void TearDown() override { Settings::instance().close(); }
  void reopen() {
    Settings::instance().close();
    Settings::instance().open(tmp.path());
  }
  // The value as another connection sees it in the file, without this store's help.
  std::string rawValue(const std::string& key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((tmp / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, "SELECT CAST(value AS BLOB) FROM settings WHERE key=?1", -1, &st,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                   static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
  TempFolder tmp;
};

std::string everyByte() {
  std::string s;
  for (int b = 1; b <= 255; ++b) s += static_cast<char>(b);
  return s;
}

TEST_F(SettingsTest, MissingKeysGiveTheirDefaults) {
  auto& st = Settings::instance();
  EXPECT_TRUE(st.getBool("soundOn", true));
  EXPECT_FALSE(st.getBool("soundOn", false));
  EXPECT_EQ(st.getInt("bKey", -3), -3);
  EXPECT_EQ(st.getFloat("f", 2.5f), 2.5f);
  EXPECT_EQ(st.getDouble("d", 0.1), 0.1);
  EXPECT_EQ(st.getString("s", "fallback"), "fallback");
  EXPECT_FALSE(st.has("soundOn"));
  // A stored false is not a missing key.
  st.setBool("soundOn", false);
  EXPECT_FALSE(st.getBool("soundOn", true));
  EXPECT_TRUE(st.has("soundOn"));
  st.remove("soundOn");
  EXPECT_TRUE(st.getBool("soundOn", true));
  EXPECT_EQ(st.path(), tmp / "settings.db");
}

TEST_F(SettingsTest, ValuesRoundTripAcrossAReopen) {
  auto& st = Settings::instance();
  const std::string binary = everyByte();
  const std::string withNul("a\0b", 3);
  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 1000000};
  const float floats[] = {0.1f, -3.75f, FLT_MAX, FLT_MIN, 1e-30f};
  const double doubles[] = {0.1, -1e300, 2.0 / 3.0, DBL_MIN};
  const std::string strings[] = {"", "plain", "最佳 ベスト", binary, withNul, "0", "true"};

  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(ints); ++i) {
      std::string key = "i" + std::to_string(i);
      if (pass == 0) st.setInt(key, ints[i]);
      EXPECT_EQ(st.getInt(key, 7), ints[i]) << key << " pass " << pass;
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
      std::string key = "f" + std::to_string(i);
      if (pass == 0) st.setFloat(key, floats[i]);
      EXPECT_EQ(st.getFloat(key, 7), floats[i]) << key << " pass " << pass;
    }
    for (size_t i = 0; i < std::size(doubles); ++i) {
      std::string key = "d" + std::to_string(i);
      if (pass == 0) st.setDouble(key, doubles[i]);
      EXPECT_EQ(st.getDouble(key, 7), doubles[i]) << key << " pass " << pass;
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
      std::string key = "s" + std::to_string(i);
      if (pass == 0) st.setString(key, strings[i]);
      EXPECT_EQ(st.getString(key, "x"), strings[i]) << key << " pass " << pass;
    }
    for (bool b : {true, false}) {
      std::string key = b ? "bt" : "bf";
      if (pass == 0) st.setBool(key, b);
      EXPECT_EQ(st.getBool(key, !b), b) << key << " pass " << pass;
    }
    reopen();
  }
  // Keys are bytes too.
  st.setString(binary, "k");
  reopen();
  EXPECT_EQ(st.getString(binary), "k");
  // Writing again replaces.
  st.setInt("i0", 5);
  st.setInt("i0", 6);
  EXPECT_EQ(st.getInt("i0"), 6);
}

TEST_F(SettingsTest, EachWriteIsInTheFileAtOnce) {
  auto& st = Settings::instance();
  st.setString("word", everyByte());
  st.setInt("bKey", 12);
  // Another connection reads the file while the store is still open.
  EXPECT_EQ(rawValue("word"), everyByte());
  EXPECT_EQ(rawValue("bKey"), "12");
  st.remove("bKey");
  EXPECT_EQ(rawValue("bKey"), "<none>");
}

TEST_F(SettingsTest, WritesGoToALogWhileOpenAndTheFileRestsWithAJournal) {
  auto& st = Settings::instance();
  st.setInt("bKey", 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((tmp / "settings.db").c_str(), &other), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal");
  sqlite3_finalize(q);
  sqlite3_close(other);
  st.close();
  // Closed: the log is folded in and the header says rollback journal again (bytes 18 and 19).
  struct stat sb;
  EXPECT_NE(::stat((tmp / "settings.db-wal").c_str(), &sb), 0);
  std::string header = tmp.read("settings.db").substr(0, 20);
  ASSERT_EQ(header.size(), 20u);
  EXPECT_EQ(header[18], 1);
  EXPECT_EQ(header[19], 1);
  st.open(tmp.path());
  EXPECT_EQ(st.getInt("bKey"), 3);
}

// Reads after the first come from memory: every write, removal and new open shows in them, and
// a write is still checked against the file, which another connection may have changed.
TEST_F(SettingsTest, ReadsKeptInMemoryFollowWritesRemovalsAndANewOpen) {
  auto& st = Settings::instance();
  auto writeAside = [&](const char* sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((tmp / "settings.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 2000);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  };
  // Missing, then written, removed, written as another type.
  EXPECT_EQ(st.getInt("bKey", -1), -1);
  st.setInt("bKey", 3);
  EXPECT_EQ(st.getInt("bKey", -1), 3);
  EXPECT_TRUE(st.has("bKey"));
  st.remove("bKey");
  EXPECT_FALSE(st.has("bKey"));
  EXPECT_EQ(st.getInt("bKey", -1), -1);
  st.setString("bKey", "12");
  EXPECT_EQ(st.getString("bKey"), "12");
  EXPECT_EQ(rawValue("bKey"), "12");
  // Changed in the file while the store was closed: the next open reads it.
  EXPECT_EQ(st.getInt("word", -1), -1);
  st.close();
  writeAside("INSERT OR REPLACE INTO settings(key, value) VALUES('word', 9), ('bKey', 'x')");
  st.open(tmp.path());
  EXPECT_EQ(st.getInt("word", -1), 9);
  EXPECT_EQ(st.getString("bKey"), "x");
  // Changed by another connection while open: writing the value memory holds still writes it.
  st.setInt("word", 4);
  writeAside("UPDATE settings SET value=5 WHERE key='word'");
  st.setInt("word", 4);
  EXPECT_EQ(rawValue("word"), "4");
  st.close();
  st.open(tmp.path());
  EXPECT_EQ(st.getInt("word"), 4);
}

// A run that writes nothing new (the value the file holds, a key it does not hold removed)
// leaves the file as it found it: no log beside it while open, the same bytes after. A file a
// killed run left in its log rests with a rollback journal again after the next run.
TEST_F(SettingsTest, ARunThatChangesNothingLeavesTheFileAsItFoundIt) {
  auto& st = Settings::instance();
  for (bool leftInLog : {false, true}) {
    SCOPED_TRACE(leftInLog ? "left in its log" : "at rest");
    st.setInt("bKey", 3);
    st.setString("word", "same");
    st.close();
    if (leftInLog) {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open((tmp / "settings.db").c_str(), &other), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(other);
      ASSERT_EQ(tmp.read("settings.db")[18], 2);
    }
    const std::string before = tmp.read("settings.db");
    st.open(tmp.path());
    st.setInt("bKey", 3);
    st.setString("word", "same");
    st.remove("never there");
    EXPECT_EQ(st.getInt("bKey"), 3);
    struct stat sb;
    if (!leftInLog) {
      EXPECT_NE(::stat((tmp / "settings.db-wal").c_str(), &sb), 0) << "no log while open";
    }
    st.close();
    const std::string after = tmp.read("settings.db");
    ASSERT_GE(after.size(), 20u);
    EXPECT_EQ(after[18], 1);
    EXPECT_EQ(after[19], 1);
    if (!leftInLog) {
      EXPECT_TRUE(after == before) << "the file was written";
    }
    st.open(tmp.path());
    EXPECT_EQ(st.getInt("bKey"), 3);
    EXPECT_EQ(st.getString("word"), "same");
    // A new value still goes through the log.
    st.setInt("bKey", 4);
    EXPECT_EQ(::stat((tmp / "settings.db-wal").c_str(), &sb), 0) << "a write opens the log";
    st.close();
    st.open(tmp.path());
    EXPECT_EQ(st.getInt("bKey"), 4);
  }
}

TEST(SettingsRecovery, UnusableFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    void (*make)(const TempFolder&);
  } cases[] = {
      {"not a database",
       [](const TempFolder& t) { t.write("settings.db", std::string(4096, '\x5a') + "junk"); }},
      {"damaged pages",
       [](const TempFolder& t) {
         // A real store with many rows, then its later pages scribbled over.
         Settings::instance().open(t.path());
         for (int i = 0; i < 200; ++i)
           Settings::instance().setString("k" + std::to_string(i), std::string(100, 'v'));
         Settings::instance().close();
         std::string bytes = t.read("settings.db");
         ASSERT_GT(bytes.size(), 8192u);
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         t.write("settings.db", bytes);
       }},
      {"a folder in its place",
       [](const TempFolder& t) { ::mkdir((t / "settings.db").c_str(), 0755); }},
      // SQLite itself would take this as an empty store, silently.
      {"one byte", [](const TempFolder& t) { t.write("settings.db", "S"); }},
  };
  for (auto& c : cases) {
    TempFolder tmp;
    c.make(tmp);
    std::string before = tmp.read("settings.db");
    LogCapture log;
    Settings::instance().open(tmp.path());
    auto& st = Settings::instance();
    EXPECT_TRUE(log.has({tmp / "settings.db", "moving it aside"})) << c.what << "\n" << log.all();
    // Kept, not deleted.
    struct stat sb;
    EXPECT_EQ(::stat((tmp / "settings.db.broken-1").c_str(), &sb), 0) << c.what;
    EXPECT_EQ(tmp.read("settings.db.broken-1"), before) << c.what;
    // A fresh, durable store in the same place.
    EXPECT_EQ(st.path(), tmp / "settings.db") << c.what;
    EXPECT_EQ(st.getInt("k1", -1), -1) << c.what;
    st.setInt("bKey", 9);
    st.close();
    st.open(tmp.path());
    EXPECT_EQ(st.getInt("bKey", -1), 9) << c.what;
    st.close();
  }
}

}  // namespace

namespace {

TEST(SettingsRecovery, AFileLockedByAnotherProcessIsLeftAlone) {
  TempFolder tmp;
  auto& st = Settings::instance();
  st.open(tmp.path());
  st.setInt("bKey", 4);
  st.close();
  std::string before = tmp.read("settings.db");
  // Another connection holds the file exclusively, as a second process would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((tmp / "settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    st.open(tmp.path());
    EXPECT_TRUE(log.has({tmp / "settings.db", "locked"})) << log.all();
    EXPECT_FALSE(log.has({"moving it aside"})) << log.all();
  }
  struct stat sb;
  EXPECT_NE(::stat((tmp / "settings.db.broken-1").c_str(), &sb), 0) << "not moved aside";
  EXPECT_TRUE(st.isOpen());
  st.setInt("bKey", 5);  // kept in memory for the run
  EXPECT_EQ(st.getInt("bKey"), 5);
  st.close();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(tmp.read("settings.db"), before);
  st.open(tmp.path());
  EXPECT_EQ(st.getInt("bKey", -1), 4) << "the file's own value, untouched";
  st.close();
}

// An empty file is what SQLite makes before its first write, and a file another connection has
// open is that connection's: both can be another process's new store, never moved aside.
TEST(SettingsRecovery, AnEmptyFileOrOneAnotherConnectionHoldsIsNotMovedAside) {
  auto& st = Settings::instance();
  {
    TempFolder tmp;
    tmp.write("settings.db", "");
    LogCapture log;
    st.open(tmp.path());
    EXPECT_FALSE(log.has({"moving it aside"})) << log.all();
    EXPECT_EQ(st.path(), tmp / "settings.db");
    st.setInt("bKey", 6);
    EXPECT_TRUE(st.isSaved());
    st.close();
    st.open(tmp.path());
    EXPECT_EQ(st.getInt("bKey", -1), 6);
    st.close();
  }
  {
    // A one-byte file is no store of ours; but while another connection reads it, it is not
    // ours to judge.
    TempFolder tmp;
    tmp.write("settings.db", "S");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((tmp / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
      LogCapture log;
      st.open(tmp.path());
      EXPECT_FALSE(log.has({"moving it aside"})) << log.all();
      EXPECT_TRUE(log.has({tmp / "settings.db", "another process", "in memory"})) << log.all();
    }
    struct stat sb;
    EXPECT_NE(::stat((tmp / "settings.db.broken-1").c_str(), &sb), 0) << "not moved aside";
    st.setInt("bKey", 7);
    EXPECT_EQ(st.getInt("bKey"), 7);
    st.close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(tmp.read("settings.db") == "S") << "left as it was";
    // Once no one holds it, it is moved aside as before.
    LogCapture log;
    st.open(tmp.path());
    EXPECT_TRUE(log.has({tmp / "settings.db", "moving it aside"})) << log.all();
    st.close();
  }
}

TEST(SettingsRecovery, NoFolderMeansAStoreInMemoryForTheRun) {
  TempFolder tmp;
  tmp.write("plain-file", "x");
  LogCapture log;
  auto& st = Settings::instance();
  st.open(tmp / "plain-file/sub");  // cannot be a folder
  EXPECT_TRUE(log.has({tmp / "plain-file/sub/settings.db", "in memory"})) << log.all();
  EXPECT_TRUE(st.isOpen());
  EXPECT_EQ(st.path(), "");
  EXPECT_TRUE(st.isSaved()) << "nothing written yet";
  st.setString("word", "still works");
  EXPECT_EQ(st.getString("word"), "still works");
  EXPECT_FALSE(st.isSaved()) << "a store in memory keeps nothing";
  st.close();
  // Asked for at once: no file anywhere, not in the working folder either.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
  st.openInMemory();
  st.setInt("bKey", 1);
  EXPECT_EQ(st.getInt("bKey"), 1);
  EXPECT_FALSE(st.isSaved());
  EXPECT_EQ(st.path(), "");
  st.close();
  EXPECT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(tmp.read("settings.db"), "");
}

}  // namespace
