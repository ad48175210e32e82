#pragma once
// Where file bytes come from. The file system asks its sources, newest first, and the first
// that answers for a path reads it: folders on the disk (the desktop), or an archive mounted as
// if it were a folder (on a device the APK, a zip).
#include <memory>
#include <string>

#include "engine/files/FileStream.h"

namespace engine {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Whether this source answers for the path at all (then no other source is asked).
  virtual bool owns(const std::string& path) const = 0;
  // Whether the path names a file (not a folder) of this source.
  virtual bool isFile(const std::string& path) const = 0;
  // The whole file into out; false when it is missing or cannot be read (logged here with the
  // reason when the file is there but unreadable).
  virtual bool read(const std::string& path, std::string& out) const = 0;
  // The file to read piece by piece; null when it is missing or cannot be read (logged as by
  // read). A stream may outlive the source's mount. Sources that cannot stream read it whole.
  virtual std::unique_ptr<FileStream> openStream(const std::string& path) const;
  // A token that changes whenever the file's content may have (on the disk: its size and time);
  // the same token means the same bytes, "" that the source cannot tell. An archive does not
  // change under a running process.
  virtual std::string version(const std::string& path) const {
    (void)path;
    return "archive";
  }
  // Whether version(path) would give this non-empty token, without making one.
  virtual bool hasVersion(const std::string& path, const std::string& token) const {
    return !token.empty() && version(path) == token;
  }
  // For logs.
  virtual std::string describe() const = 0;
};

}  // namespace engine
