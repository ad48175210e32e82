#pragma once
// The key-value settings store: one SQLite file, "settings.db", in a folder given by the host
// (the writable folder unless open() names another).
//
// Every set commits at once, to a write-ahead log without waiting for the disk, so a value
// survives the process ending right after (a power cut may lose the last few). A write the
// disk refuses (full, read-only, locked) is held: reads see it at once, and it is written again
// with the next write or flush(), so it lands once the disk takes it (each value alone when they
// do not fit together: what fits lands); the failure is logged once,
// with the path and SQLite's message, until writing works again. isSaved() says whether
// everything written is in the file. Strings are
// kept as bytes: anything, every byte value included, reads back exactly. A file that cannot be
// used (not a database, corrupt, unreadable) is logged with its path, renamed aside to
// "settings.db.broken-<n>" and a fresh store starts; if no file can be made the store lives in
// memory for the rest of the run; so it does when another process holds the file locked, or
// holds it open at all (SQLite's own locks tell): that file is left as it is. A file too short to
// be a database (a 1-byte leftover) counts as unusable; an empty one is a new store (SQLite
// makes it so, and another process may be about to write its first page). A missing key, or one
// that cannot be read, gives the default.
//
// A key is read from the file once: later reads of it, and of what was written to it, come from
// memory until the store is closed. Writes go to the file as they are made. A value another
// process writes to the file while this store has it open is seen after the next open.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Settings {
 public:
  static Settings& instance();
  ~Settings();

  // Opens "settings.db" in dir (closing any open store). A use before open() opens the one in
  // FileSystem's writable folder.
  void open(const std::string& dir);
  // A store kept in memory for the run (no writable folder): nothing is written to any file, and
  // isSaved() says so once something is written.
  void openInMemory();
  void close();
  bool isOpen() const;
  // The database file in use; "" when closed or in memory.
  std::string path() const;

  bool getBool(const std::string& key, bool def = false);
  void setBool(const std::string& key, bool value);
  int getInt(const std::string& key, int def = 0);
  void setInt(const std::string& key, int value);
  float getFloat(const std::string& key, float def = 0);
  void setFloat(const std::string& key, float value);
  double getDouble(const std::string& key, double def = 0);
  void setDouble(const std::string& key, double value);
  std::string getString(const std::string& key, const std::string& def = "");
  void setString(const std::string& key, const std::string& value);
  bool has(const std::string& key);
  void remove(const std::string& key);
  // Writes are committed as they are made; this writes again what the disk refused before.
  void flush();
  // True when every value written so far is in the file: no refused write is held, and the
  // store is not one kept in memory.
  bool isSaved() const;

 private:
  friend class Runtime;
  Settings() = default;
  void ensureOpen();
  bool openFile(const std::string& file, std::string& reason);
  void closeDb();
  void moveAside(const std::string& file);
  // The stored value, Null when missing: from memory once the key is known.
  Value load(const std::string& key);
  // The value in the file; false (logged) when it cannot be read.
  bool readFile(const std::string& key, Value& out);
  // Holds the value (Null: the key removed) and writes everything held.
  void store(const std::string& key, const Value& value);
  // Writes every held value in one transaction, or when that is refused each alone, so that
  // what fits lands; false (the rest held, logged once) when any is refused.
  bool writeHeld();
  using Held = std::map<std::string, Value>::iterator;
  // The values in one transaction; false (rolled back) when refused.
  bool commit(const std::vector<Held>& values, std::string& error);
  static size_t bytes(Held h);
  bool exec(const char* sql, std::string& error);

  mutable std::recursive_mutex lock;
  sqlite3* db = nullptr;
  sqlite3_stmt* getStmt = nullptr;
  sqlite3_stmt* setStmt = nullptr;
  sqlite3_stmt* delStmt = nullptr;
  std::string file;
  bool busy = false;                  // the last openFile failed on another connection's lock
  std::map<std::string, Value> held;  // writes not in the file yet; Null for a removal
  std::vector<Held> writing;          // writeHeld's list of them, its storage kept
  // What each key read or written holds (Null: nothing), for reads after the first.
  std::map<std::string, Value, std::less<>> known;
  bool failing = false;  // the last write was refused (and logged)
  bool logged = false;   // this connection asked for the write-ahead log
  // Switches to the write-ahead log before this connection's first write.
  void useLog();
  // Whether the file is in rollback-journal mode now.
  bool restsJournaled();
  bool inMemoryWrites = false;  // something was written to a store kept in memory
  std::string journalTold;      // the file whose rollback journal was logged
};

}  // namespace engine
