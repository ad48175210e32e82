#include "engine/store/Settings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/files/FileSystem.h"

namespace engine {

namespace {
const char* kTag = "settings";
const char* kFileName = "settings.db";

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The smallest database SQLite writes is one page of 512 bytes. An empty file is the one SQLite
// makes when it creates a database, before its first write: that is a new store.
constexpr off_t kSmallestDatabase = 512;

// Whether another connection (of any process) holds the file: SQLite's own locks, taken through
// its file layer, which keeps the locks of this process's other connections intact. A store in
// WAL mode holds a shared lock for as long as it is open, so an exclusive lock is refused then.
bool heldByAnother(const std::string& path) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs) return false;
  sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", 0, nullptr);
  std::string room(static_cast<size_t>(vfs->szOsFile), '\0');
  auto* f = reinterpret_cast<sqlite3_file*>(&room[0]);
  int out = 0;
  bool held = false;
  if (vfs->xOpen(vfs, name, f, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB, &out) == SQLITE_OK) {
    held = f->pMethods->xLock(f, SQLITE_LOCK_SHARED) != SQLITE_OK ||
           f->pMethods->xLock(f, SQLITE_LOCK_RESERVED) != SQLITE_OK ||
           f->pMethods->xLock(f, SQLITE_LOCK_EXCLUSIVE) != SQLITE_OK;
    f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
    f->pMethods->xClose(f);
  }
  sqlite3_free_filename(name);
  return held;
}
}  // namespace

bool Settings::restsJournaled() {
  sqlite3_stmt* q = nullptr;
  bool rollback = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(q, 0);
    rollback = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0;
  }
  sqlite3_finalize(q);
  return rollback;
}

Settings& Settings::instance() { return Service<Settings>::get("Settings"); }

Settings::~Settings() { closeDb(); }

void Settings::open(const std::string& dir) {
  std::lock_guard<std::recursive_mutex> g(lock);
  closeDb();
  journalTold.clear();
  std::string folder = dir.empty() ? FileSystem::instance().writableDir() : dir;
  if (folder.back() != '/') folder += '/';
  ::mkdir(folder.c_str(), 0755);
  std::string target = folder + kFileName;
  std::string reason;
  if (openFile(target, reason)) return;
  // A file that another connection holds may only look unusable from here (another process's
  // store being made): never move that aside.
  if (fileExists(target) && (busy || heldByAnother(target))) {
    // Another process holds the file: it is fine, only not ours now. Leave it where it is.
    ELOG_ERROR(kTag, "%s is locked by another process (%s); settings kept in memory for this run",
               target.c_str(), reason.c_str());
    if (!openFile(":memory:", reason)) ELOG_ERROR(kTag, "no settings store: %s", reason.c_str());
    return;
  }
  if (fileExists(target)) {
    ELOG_ERROR(kTag, "cannot use %s (%s); moving it aside and starting afresh", target.c_str(),
               reason.c_str());
    moveAside(target);
    if (openFile(target, reason)) return;
  }
  ELOG_ERROR(kTag, "cannot create %s (%s); settings kept in memory for this run", target.c_str(),
             reason.c_str());
  if (!openFile(":memory:", reason)) ELOG_ERROR(kTag, "no settings store: %s", reason.c_str());
}

void Settings::openInMemory() {
  std::lock_guard<std::recursive_mutex> g(lock);
  closeDb();
  std::string reason;
  if (!openFile(":memory:", reason)) ELOG_ERROR(kTag, "no settings store: %s", reason.c_str());
}

bool Settings::openFile(const std::string& target, std::string& reason) {
  busy = false;
  struct stat st;
  if (target != ":memory:" && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size > 0 && st.st_size < kSmallestDatabase) {
    reason = "too short to be a database (" + std::to_string(st.st_size) + " bytes)";
    return false;
  }
  int rc =
      sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  busy = false;
  auto fail = [&](const char* what) {
    auto locked = [](int c) { return (c & 0xff) == SQLITE_BUSY || (c & 0xff) == SQLITE_LOCKED; };
    busy = locked(rc) || (db && locked(sqlite3_errcode(db)));
    reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    closeDb();
    return false;
  };
  if (rc != SQLITE_OK) return fail("open");
  sqlite3_busy_timeout(db, 2000);
  // A file that is not a database fails here; a damaged one fails the check.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
    return fail("check");
  bool healthy = true;
  std::string problem;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(check, 0);
    std::string line = t ? reinterpret_cast<const char*>(t) : "";
    if (line != "ok") {
      healthy = false;
      if (problem.empty()) problem = line;
    }
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return fail("check");
  if (!healthy) {
    reason = "damaged: " + problem;
    closeDb();
    return false;
  }
  char* err = nullptr;
  // The write-ahead log begins with the first write (see useLog): a run that writes nothing
  // leaves the file as it found it, with no sync at either end.
  logged = false;
  if (sqlite3_exec(db,
                   "PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value)",
                   nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "";
    sqlite3_free(err);
    reason = "schema: " + msg;
    closeDb();
    return false;
  }
  if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key=?1", -1, &getStmt, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                         &setStmt, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key=?1", -1, &delStmt, nullptr) !=
          SQLITE_OK)
    return fail("prepare");
  file = target == ":memory:" ? "" : target;
  return true;
}

void Settings::useLog() {
  // A file opened read-only refuses the write itself, which says so.
  if (logged || !db || file.empty() || sqlite3_db_readonly(db, "main") == 1) return;
  logged = true;
  // A write-ahead log commits with a few writes and no sync: a commit survives the process
  // ending at once (the system has it), and a power cut can only lose the last commits, never
  // damage the file. A disk that refuses the log keeps the rollback journal.
  // Said once a file: a read-only disk opens the file again at every write.
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK &&
      journalTold != file) {
    ELOG_WARN(kTag, "%s keeps its rollback journal: %s", file.c_str(), sqlite3_errmsg(db));
    journalTold = file;
  }
}

void Settings::closeDb() {
  // At rest the file keeps a rollback journal, so a read-only disk or another process can
  // still open it as before. (A file a killed run left with its log is taken back too.)
  if (db && !file.empty() && sqlite3_db_readonly(db, "main") == 0 && (logged || !restsJournaled()))
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  logged = false;
  sqlite3_finalize(getStmt);
  sqlite3_finalize(setStmt);
  sqlite3_finalize(delStmt);
  getStmt = setStmt = delStmt = nullptr;
  if (db) sqlite3_close_v2(db);
  db = nullptr;
  file.clear();
  held.clear();
  known.clear();
  failing = false;
  inMemoryWrites = false;
}

void Settings::moveAside(const std::string& target) {
  std::string aside;
  for (int n = 1;; ++n) {
    aside = target + ".broken-" + std::to_string(n);
    if (!fileExists(aside)) break;
  }
  if (std::rename(target.c_str(), aside.c_str()) != 0) {
    ELOG_ERROR(kTag, "cannot move %s aside: %s", target.c_str(), std::strerror(errno));
    return;
  }
  ELOG_ERROR(kTag, "moved %s to %s", target.c_str(), aside.c_str());
  // A journal or log left beside the broken file belongs to it.
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::string from = target + side;
    if (fileExists(from)) std::rename(from.c_str(), (aside + side).c_str());
  }
}

void Settings::close() {
  std::lock_guard<std::recursive_mutex> g(lock);
  if (db && !writeHeld())
    ELOG_ERROR(kTag, "closing %s with %zu value(s) the disk did not take; they are lost",
               file.c_str(), held.size());
  closeDb();
}

bool Settings::isSaved() const {
  std::lock_guard<std::recursive_mutex> g(lock);
  return held.empty() && !inMemoryWrites;
}

bool Settings::isOpen() const {
  std::lock_guard<std::recursive_mutex> g(lock);
  return db != nullptr;
}

std::string Settings::path() const {
  std::lock_guard<std::recursive_mutex> g(lock);
  return file;
}

void Settings::ensureOpen() {
  if (!db) open(FileSystem::instance().writableDir());
}

Value Settings::load(const std::string& key) {
  std::lock_guard<std::recursive_mutex> g(lock);
  ensureOpen();
  auto h = held.find(key);
  if (h != held.end()) return h->second;
  auto k = known.find(key);
  if (k != known.end()) return k->second;
  Value out;
  // A read that fails is tried again next time.
  if (readFile(key, out)) known.emplace(key, out);
  return out;
}

bool Settings::readFile(const std::string& key, Value& out) {
  out = Value();
  if (!getStmt) return false;
  sqlite3_reset(getStmt);
  sqlite3_bind_text(getStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(getStmt);
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(getStmt, 0)) {
      case SQLITE_INTEGER:
        out = Value(static_cast<int64_t>(sqlite3_column_int64(getStmt, 0)));
        break;
      case SQLITE_FLOAT:
        out = Value(sqlite3_column_double(getStmt, 0));
        break;
      case SQLITE_NULL:
        break;
      default: {
        const void* p = sqlite3_column_blob(getStmt, 0);
        int n = sqlite3_column_bytes(getStmt, 0);
        out = Value(p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n))
                      : std::string());
      }
    }
  } else if (rc != SQLITE_DONE) {
    ELOG_ERROR(kTag, "cannot read \"%s\" from %s: %s", key.c_str(), file.c_str(),
               sqlite3_errmsg(db));
  }
  sqlite3_reset(getStmt);
  sqlite3_clear_bindings(getStmt);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool Settings::exec(const char* sql, std::string& error) {
  char* err = nullptr;
  bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK;
  if (!ok) error = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return ok;
}

void Settings::store(const std::string& key, const Value& value) {
  std::lock_guard<std::recursive_mutex> g(lock);
  ensureOpen();
  if (!setStmt) return;
  known.insert_or_assign(key, value);
  // The value the file already holds is not written again (nothing waits to be written). The
  // file says, not memory: another process may have written it since.
  Value inFile;
  if (held.empty() && !failing && readFile(key, inFile) && inFile == value) return;
  held[key] = value;
  writeHeld();
}

bool Settings::writeHeld() {
  if (held.empty()) return true;
  if (db && !file.empty() && sqlite3_db_readonly(db, "main") == 1) {
    // Opened read-only (a read-only folder or disk): open again, it may take writes now.
    std::map<std::string, Value> keep = std::move(held);
    bool wasFailing = failing;
    std::string target = file, reason;
    closeDb();
    if (!openFile(target, reason)) {
      ELOG_ERROR(kTag, "cannot open %s again (%s); settings kept in memory for this run",
                 target.c_str(), reason.c_str());
      openFile(":memory:", reason);
    }
    held = std::move(keep);
    failing = wasFailing;
  }
  if (!setStmt || !delStmt) return false;
  useLog();
  std::string error;
  const size_t count = held.size();
  std::vector<Held>& all = writing;
  all.clear();
  for (auto it = held.begin(); it != held.end(); ++it) all.push_back(it);
  bool ok = commit(all, error);
  if (!ok && !file.empty()) {
    // The log only grows between checkpoints: on a full disk, fold it into the file (without
    // waiting for readers) so the next commit can reuse its room, then try again.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    ok = commit(all, error);
  }
  if (ok) {
    held.clear();
  } else if (held.size() > 1) {
    // Refused together: alone, smallest first, what fits lands (a full disk takes small writes
    // a large one would not leave room for). The first refused stops it: larger ones would be too.
    std::stable_sort(all.begin(), all.end(), [](Held a, Held b) { return bytes(a) < bytes(b); });
    for (Held h : all) {
      std::string ignored;
      if (!commit({h}, ignored)) break;
      held.erase(h);
    }
  }
  all.clear();  // its iterators may be gone now
  if (!held.empty()) {
    if (!failing)
      ELOG_ERROR(kTag,
                 "cannot write to %s: %s; %zu value(s) kept and written again at the next "
                 "write or flush",
                 file.empty() ? ":memory:" : file.c_str(), error.c_str(), held.size());
    failing = true;
    return false;
  }
  if (failing) ELOG(kTag, "%s takes writes again: %zu held value(s) written", file.c_str(), count);
  failing = false;
  if (file.empty()) inMemoryWrites = true;
  return true;
}

size_t Settings::bytes(Held h) {
  const Value& v = h->second;
  return h->first.size() + (v.getType() == Value::Type::String ? v.asString().size() : 8);
}

bool Settings::commit(const std::vector<Held>& values, std::string& error) {
  bool ok = exec("BEGIN IMMEDIATE", error);
  for (auto it = values.begin(); ok && it != values.end(); ++it) {
    const std::string& key = (*it)->first;
    const Value& v = (*it)->second;
    sqlite3_stmt* s = v.isNull() ? delStmt : setStmt;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    switch (v.getType()) {
      case Value::Type::Null:
        break;
      case Value::Type::Double:
        sqlite3_bind_double(s, 2, v.asDouble());
        break;
      case Value::Type::String:
        // A blob keeps the bytes as they are, whatever the encoding.
        sqlite3_bind_blob(s, 2, v.asString().data(), static_cast<int>(v.asString().size()),
                          SQLITE_TRANSIENT);
        break;
      default:
        sqlite3_bind_int64(s, 2, v.asInt64());
        break;
    }
    if (sqlite3_step(s) != SQLITE_DONE) {
      ok = false;
      error = sqlite3_errmsg(db);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  if (ok) ok = exec("COMMIT", error);
  if (!ok && !sqlite3_get_autocommit(db)) {
    std::string ignored;
    exec("ROLLBACK", ignored);
  }
  return ok;
}

bool Settings::getBool(const std::string& key, bool def) {
  Value v = load(key);
  return v.isNull() ? def : v.asBool();
}

void Settings::setBool(const std::string& key, bool value) {
  store(key, Value(int64_t(value ? 1 : 0)));
}

int Settings::getInt(const std::string& key, int def) {
  Value v = load(key);
  return v.isNull() ? def : v.asInt();
}

void Settings::setInt(const std::string& key, int value) { store(key, Value(int64_t(value))); }

float Settings::getFloat(const std::string& key, float def) {
  Value v = load(key);
  return v.isNull() ? def : v.asFloat();
}

void Settings::setFloat(const std::string& key, float value) {
  store(key, Value(static_cast<double>(value)));
}

double Settings::getDouble(const std::string& key, double def) {
  Value v = load(key);
  return v.isNull() ? def : v.asDouble();
}

void Settings::setDouble(const std::string& key, double value) { store(key, Value(value)); }

std::string Settings::getString(const std::string& key, const std::string& def) {
  Value v = load(key);
  return v.isNull() ? def : v.asString();
}

void Settings::setString(const std::string& key, const std::string& value) {
  store(key, Value(value));
}

bool Settings::has(const std::string& key) { return !load(key).isNull(); }

void Settings::remove(const std::string& key) { store(key, Value()); }

void Settings::flush() {
  std::lock_guard<std::recursive_mutex> g(lock);
  // Autocommit: nothing is left open between calls. A leftover transaction would be a bug.
  if (db && !sqlite3_get_autocommit(db)) {
    std::string error;
    if (!exec("COMMIT", error))
      ELOG_ERROR(kTag, "cannot commit %s: %s", file.c_str(), error.c_str());
  }
  if (db) writeHeld();
}

}  // namespace engine
