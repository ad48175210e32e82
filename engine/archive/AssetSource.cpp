/*
 * Turns a source string into the file system's root: a folder is used directly, an archive is
 * opened and mounted first. Both failure checks on the path come before the file system is
 * touched.
 */
#include "engine/archive/AssetSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/archive/ZipSource.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

bool AssetSource::use(const std::string& source) {
  const char* kTag = "files";
  if (source.empty()) {
    ELOG_ERROR(kTag, "no asset source given");
    return false;
  }
  std::string archive = source, inner;
  // "x.apk!/assets" splits into "x.apk" and "assets"; without "!/" the inner part stays empty.
  size_t bang = source.find("!/");
  if (bang != std::string::npos) {
    archive = source.substr(0, bang);
    inner = source.substr(bang + 2);
  }
  struct stat st;
  if (::stat(archive.c_str(), &st) != 0) {
    ELOG_ERROR(kTag, "asset source %s: %s", archive.c_str(), std::strerror(errno));
    return false;
  }
  FileSystem& fs = FileSystem::instance();
  if (S_ISDIR(st.st_mode) && inner.empty()) {
    fs.setRootDir(archive);
    ELOG(kTag, "assets from the folder %s", archive.c_str());
    return true;
  }
  auto zip = ZipSource::open(archive);
  if (!zip) return false;
  // The mount point already ends in '/', so "assets" joins on without a separator.
  std::string root = zip->mountPoint() + inner;
  fs.mount(zip);
  fs.setRootDir(root);
  ELOG(kTag, "assets from the archive %s (root %s)", archive.c_str(), root.c_str());
  return true;
}

}  // namespace engine
