/*
 * Turns names into paths, picks the source for a path, and reads bytes, streams and parsed plists
 * from it. A name goes through findPath, which joins root, search path, resolution folder and name
 * until a source has the file; sourceFor chooses the newest mount that owns a path, or else the
 * disk. One mutex guards the paths and mounts and is not recursive, so a method that locks it must
 * not be called while it is held. A second mutex guards the kept plists, which are reused by
 * version token or by equal bytes.
 */
#include "engine/files/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/files/FolderSource.h"
#include "engine/files/PlistReader.h"

namespace engine {

namespace {
const char* kTag = "files";

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Never deleted, so the reference stays valid until the process ends, static destructors included.
const FolderSource& disk() {
  static FolderSource* d = new FolderSource();
  return *d;
}

std::string currentDir() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) return withSlash(buf);
  return "./";
}

// mkdir -p; true when the folder is there afterwards.
bool makeDirs(const std::string& dir) {
  std::string path;
  size_t pos = 0;
  // Makes one level per slash, searching from index 1 to step over a leading one: "/a/b/" tries
  // "/a", "/a/b" and then "/a/b/", which already exists by then.
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file, so the result is checked to be a folder.
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileSystem& FileSystem::instance() { return Service<FileSystem>::get("FileSystem"); }

void FileSystem::addSearchPath(const std::string& path) {
  std::lock_guard<std::mutex> g(lock);
  // The slash goes on before comparing, so "data" and "data/" count as the same path.
  std::string p = withSlash(path);
  for (auto& s : searchPaths)
    if (s == p) return;
  searchPaths.push_back(p);
}

void FileSystem::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> g(lock);
  searchPaths.clear();
  for (auto& path : paths) {
    std::string p = withSlash(path);
    bool known = false;
    // A repeated path keeps its first place in the order.
    for (auto& s : searchPaths) known = known || s == p;
    if (!known) searchPaths.push_back(p);
  }
}

std::vector<std::string> FileSystem::getSearchPaths() const {
  std::lock_guard<std::mutex> g(lock);
  return searchPaths;
}

void FileSystem::setResolutionOrder(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> g(lock);
  resolutionOrder.clear();
  // An empty folder would only repeat the search path itself, which findPath tries last anyway.
  for (auto& f : folders)
    if (!f.empty()) resolutionOrder.push_back(withSlash(f));
}

std::vector<std::string> FileSystem::getResolutionOrder() const {
  std::lock_guard<std::mutex> g(lock);
  return resolutionOrder;
}

void FileSystem::setRootDir(const std::string& dir) {
  std::lock_guard<std::mutex> g(lock);
  root = withSlash(dir);
}

std::string FileSystem::getRootDir() const {
  std::lock_guard<std::mutex> g(lock);
  return root;
}

std::string FileSystem::fullPathFor(const std::string& name) const {
  std::string path;
  findPath(name, path);
  return path;
}

// An absolute name succeeds without a look at the source, so true does not prove the file is
// there; exists asks isFile as well.
bool FileSystem::findPath(const std::string& name, std::string& out) const {
  out.clear();
  if (name.empty()) return false;
  if (name[0] == '/') {
    out = name;
    return true;
  }
  std::lock_guard<std::mutex> g(lock);
  // With root "/app/", search path "data/", folder "hd/" and name "a.png" this tries
  // "/app/data/hd/a.png". An absolute search path skips the root. It asks the source directly
  // because isFile would lock the held mutex again.
  auto found = [&](const std::string& dir, const std::string& res) {
    candidate.clear();
    if (dir.empty() || dir[0] != '/') candidate += root;
    candidate += dir;
    candidate += res;
    candidate += name;
    return sourceFor(candidate).isFile(candidate);
  };
  static const std::string none;
  // With no search path at all, names are taken from the root folder.
  const size_t count = searchPaths.empty() ? 1 : searchPaths.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string& sp = searchPaths.empty() ? none : searchPaths[i];
    for (auto& res : resolutionOrder) {
      if (found(sp, res)) {
        out = candidate;
        return true;
      }
    }
    if (found(sp, none)) {
      out = candidate;
      return true;
    }
  }
  return false;
}

bool FileSystem::exists(const std::string& name) const {
  std::string path = fullPathFor(name);
  return !path.empty() && isFile(path);
}

// The caller must hold lock: the list is walked here and the returned source may be owned by it.
const FileSource& FileSystem::sourceFor(const std::string& path) const {
  for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    if ((*it)->owns(path)) return **it;
  return disk();
}

void FileSystem::mount(std::shared_ptr<FileSource> source) {
  if (!source) return;
  std::lock_guard<std::mutex> g(lock);
  sources.push_back(std::move(source));
}

void FileSystem::unmountAll() {
  std::lock_guard<std::mutex> g(lock);
  sources.clear();
}

std::string FileSystem::versionOf(const std::string& path) const {
  std::lock_guard<std::mutex> g(lock);
  return sourceFor(path).version(path);
}

bool FileSystem::hasVersion(const std::string& path, const std::string& token) const {
  std::lock_guard<std::mutex> g(lock);
  return sourceFor(path).hasVersion(path, token);
}

bool FileSystem::isFile(const std::string& path) const {
  std::lock_guard<std::mutex> g(lock);
  return sourceFor(path).isFile(path);
}

bool FileSystem::readFile(const std::string& path, std::string& out) const {
  std::lock_guard<std::mutex> g(lock);
  const FileSource& src = sourceFor(path);
  // Checked before reading so that a missing file fails quietly and is not counted as a read.
  if (!src.isFile(path)) {
    out.clear();
    return false;
  }
  LoadCounters::count(LoadCounters::Kind::FileRead, path);
  return src.read(path, out);
}

std::unique_ptr<FileStream> FileSystem::openFile(const std::string& path) const {
  std::lock_guard<std::mutex> g(lock);
  const FileSource& src = sourceFor(path);
  if (!src.isFile(path)) return nullptr;
  LoadCounters::count(LoadCounters::Kind::FileRead, path);
  return src.openStream(path);
}

bool FileSystem::readBytes(const std::string& name, std::string& out) const {
  out.clear();
  // The lookup takes lock itself, so it has to finish before the guard below.
  std::string path = fullPathFor(name);
  if (path.empty()) {
    ELOG_WARN(kTag, "file not found: %s", name.c_str());
    return false;
  }
  std::lock_guard<std::mutex> g(lock);
  const FileSource& src = sourceFor(path);
  LoadCounters::count(LoadCounters::Kind::FileRead, path);
  if (!src.read(path, out)) {
    ELOG_WARN(kTag, "cannot read %s", path.c_str());
    return false;
  }
  return true;
}

std::string FileSystem::readText(const std::string& name) const {
  std::string out;
  readBytes(name, out);
  return out;
}

std::string FileSystem::writableDir() const {
  std::lock_guard<std::mutex> g(lock);
  return writable.empty() ? currentDir() : writable;
}

void FileSystem::setWritableDir(const std::string& dir) {
  std::string d = withSlash(dir);
  if (!d.empty() && !makeDirs(d))
    ELOG_ERROR(kTag, "cannot create the writable folder %s", d.c_str());
  std::lock_guard<std::mutex> g(lock);
  writable = d;
}

Value FileSystem::readPlist(const std::string& name) const {
  std::shared_ptr<const Value> v = readPlistShared(name);
  return v ? *v : Value();
}

// Tries the cheaper answers first: the kept parse when its version token still holds, then the
// kept parse when the bytes are equal, and a new parse only after both fail.
std::shared_ptr<const Value> FileSystem::readPlistShared(const std::string& name) const {
  {
    // A file read before and unchanged since costs no string: its path and version are
    // checked in kept storage.
    std::lock_guard<std::mutex> p(plistLock);
    if (findPath(name, plistPath)) {
      auto known = plists.find(plistPath);
      if (known != plists.end() && hasVersion(plistPath, known->second.version))
        return known->second.value;
    }
  }
  std::string bytes;
  std::string path = fullPathFor(name);
  if (path.empty()) {
    ELOG_ERROR(kTag, "plist %s: file not found", name.c_str());
    return nullptr;
  }
  // Taken before the bytes are read: if the file changes in between, the older token is stored
  // with them and the next call looks again.
  const std::string version = versionOf(path);
  std::lock_guard<std::mutex> g(plistLock);
  // Looked up again because another thread may have parsed the file while plistLock was free. The
  // lock is now held through the parse, so two callers do not parse it side by side.
  auto known = plists.find(path);
  // An empty token means the source cannot tell, so it never counts as a match and the bytes are
  // compared instead.
  if (known != plists.end() && !version.empty() && known->second.version == version)
    return known->second.value;
  if (!readBytes(name, bytes)) {
    ELOG_ERROR(kTag, "plist %s: cannot read the file", path.c_str());
    return nullptr;
  }
  // The token changed but the content did not: the entry takes the new token and callers keep
  // getting the same object.
  if (known != plists.end() && known->second.bytes == bytes) {
    known->second.version = version;
    return known->second.value;
  }
  Value value = readPlistData(bytes, path);
  // A failed parse also drops the older entry, so stale content is not kept for this path.
  if (value.getType() == Value::Type::Null) {
    plists.erase(path);
    return nullptr;
  }
  // Shared ownership keeps this value alive for its holders after the map entry is replaced or
  // cleared.
  auto kept = std::make_shared<const Value>(std::move(value));
  plists[path] = ReadPlist{version, std::move(bytes), kept};
  return kept;
}

Value FileSystem::readPlistData(const std::string& bytes, const std::string& source) {
  return PlistReader::read(bytes, source);
}

Vec2 FileSystem::pointFromString(const std::string& text) {
  Vec2 p;
  if (parsePoint(text, p)) return p;
  ELOG_WARN(kTag, "not a point: \"%s\"", text.c_str());
  return Vec2::ZERO;
}

// The writable folder stays as it was set.
void FileSystem::reset() {
  std::lock_guard<std::mutex> g(lock);
  root.clear();
  searchPaths.clear();
  resolutionOrder.clear();
  sources.clear();
  std::lock_guard<std::mutex> p(plistLock);
  plists.clear();
}

}  // namespace engine
