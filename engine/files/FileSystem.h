#pragma once
// Finding and reading the game's files.
//
// A relative name is looked up, in search-path order, first in each resolution folder of that
// search path and then in the search path itself:
//   <path>/<resolution folder 1>/<name>, <path>/<resolution folder 2>/<name>, ..., <path>/<name>
// and the first regular file found wins. Relative search paths are taken from the root folder
// (the working directory unless set). Absolute names are used as they are.
//
// Bytes come through file sources: the disk's folders, and archives mounted as folders (a zip
// at /a/b.zip reads as the folder /a/b.zip/), so an APK's assets are found like any others.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Value.h"
#include "engine/files/FileSource.h"

namespace engine {

class FileSystem {
 public:
  static FileSystem& instance();

  // Search paths. Adding a path that is already there changes nothing.
  void addSearchPath(const std::string& path);
  void setSearchPaths(const std::vector<std::string>& paths);
  std::vector<std::string> getSearchPaths() const;
  // Folders tried inside each search path before the path itself, e.g. {"resources-iphonehd"}.
  void setResolutionOrder(const std::vector<std::string>& folders);
  std::vector<std::string> getResolutionOrder() const;
  // Where relative search paths start; "" is the working directory.
  void setRootDir(const std::string& dir);
  std::string getRootDir() const;

  // The path of the first match, "" when there is none. Absolute names come back as they are.
  std::string fullPathFor(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The whole file; false (logged with the name) when it is missing or unreadable.
  bool readBytes(const std::string& name, std::string& out) const;
  // The whole file as text; "" when it cannot be read.
  std::string readText(const std::string& name) const;

  // Sources, the newest asked first; the disk answers for whatever no archive owns.
  void mount(std::shared_ptr<FileSource> source);
  void unmountAll();
  // A path as it is, no search: whether it names a file, and its bytes (false, unlogged, when
  // it is missing).
  bool isFile(const std::string& path) const;
  // The version token of a path as it is (FileSource::version).
  std::string versionOf(const std::string& path) const;
  // Whether versionOf(path) would give this non-empty token, without making one.
  bool hasVersion(const std::string& path, const std::string& token) const;
  // fullPathFor into out, whose storage is kept: a lookup that makes no string once out has
  // grown. False (out empty) when nothing matches.
  bool findPath(const std::string& name, std::string& out) const;
  bool readFile(const std::string& path, std::string& out) const;
  // The same file to read piece by piece (a long one: music); null when readFile would fail.
  std::unique_ptr<FileStream> openFile(const std::string& path) const;

  // The folder for files the game writes (share pictures, the settings store). Always ends
  // with '/'. Set by the host; created when set. Until then the working directory.
  std::string writableDir() const;
  void setWritableDir(const std::string& dir);

  // A property list (XML or binary) as a Value: dict -> ValueMap, array -> ValueVector,
  // string, integer, real and bool as such, date -> its ISO 8601 text in UTC
  // ("2001-01-01T00:00:00Z"), data -> its bytes as a string. Null on any error, logged with the
  // file and the reason.
  Value readPlist(const std::string& name) const;
  // The same read, shared rather than copied: the kept parse itself, the same object for as
  // long as the file stays as it was. Null on any error.
  std::shared_ptr<const Value> readPlistShared(const std::string& name) const;
  // The same for bytes in memory; `source` names them in the log.
  static Value readPlistData(const std::string& bytes, const std::string& source = "<data>");

  // "{x,y}" (spaces allowed) -> the point; Vec2::ZERO, logged, when the text is not one.
  static Vec2 pointFromString(const std::string& text);

  // Back to a working directory root, no search paths, no resolution folders, no archives.
  void reset();

 private:
  friend class Runtime;
  FileSystem() = default;
  const FileSource& sourceFor(const std::string& path) const;

  mutable std::mutex lock;
  mutable std::string candidate;  // fullPathFor's, under lock: its storage kept from call to call
  std::string root;
  std::vector<std::string> searchPaths;  // as given, each ending with '/'
  std::vector<std::string> resolutionOrder;
  std::string writable;
  std::vector<std::shared_ptr<FileSource>> sources;  // mounted, newest last
  // Plists read by path, kept while the file stays as it was (particle files are read again
  // at every burst).
  struct ReadPlist {
    std::string version, bytes;
    std::shared_ptr<const Value> value;
  };
  mutable std::string plistPath;  // readPlistShared's, under plistLock
  mutable std::mutex plistLock;
  mutable std::map<std::string, ReadPlist> plists;
};

}  // namespace engine
