#include "engine/files/FolderSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"

namespace engine {

bool FolderSource::isFile(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderSource::version(const std::string& path) const {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::string();
  // A file written in the last seconds may be written again within the clock's grain.
  if (st.st_mtim.tv_sec + 2 >= std::time(nullptr)) return std::string();
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

bool FolderSource::read(const std::string& path, std::string& out) const {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno != ENOENT)
      ELOG_WARN("files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) {
    ELOG_WARN("files", "cannot read %s", path.c_str());
    out.clear();
  }
  return ok;
}

}  // namespace engine
