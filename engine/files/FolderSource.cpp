/*
 * Reads files from the disk, whole or as a stream, and makes version tokens from their size and
 * modification time. read and openStream stay quiet about a missing file but log other failures to
 * open one. A stream holds its own open file, so it does not depend on the source after opening.
 */
#include "engine/files/FolderSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Owns the open file and closes it when destroyed. The size is the one found at opening, and pos
// is counted here so that tell needs no system call.
class FolderStream : public FileStream {
 public:
  FolderStream(std::FILE* file, uint64_t bytes, std::string name)
      : f(file), total(bytes), path(std::move(name)) {}
  ~FolderStream() override { std::fclose(f); }
  long read(char* buf, size_t n) override {
    const size_t got = std::fread(buf, 1, n, f);
    // A short count alone is just the end of the file; only the error flag makes it a failure.
    if (got < n && std::ferror(f)) {
      ELOG_WARN("files", "cannot read %s", path.c_str());
      return -1;
    }
    pos += got;
    return static_cast<long>(got);
  }
  bool seek(uint64_t offset) override {
    // The limit is checked here because fseeko itself accepts positions past the end.
    if (offset > total || fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    pos = offset;
    return true;
  }
  uint64_t tell() const override { return pos; }
  uint64_t size() const override { return total; }

 private:
  std::FILE* f;
  uint64_t total, pos = 0;
  std::string path;
};

}  // namespace

bool FolderSource::isFile(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// The token into text; false when there is none (no file, or one written in the last seconds,
// which may be written again within the clock's grain).
bool versionText(const std::string& path, char (&text)[64]) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // A file modified at second 100 has no token through second 102 and gets one from 103 on.
  if (st.st_mtim.tv_sec + 2 >= std::time(nullptr)) return false;
  // Size, seconds and nanoseconds: 1200 bytes modified at 5000 s and 7 ns give "1200:5000.7".
  std::snprintf(text, sizeof text, "%lld:%lld.%ld", static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return true;
}
}  // namespace

std::string FolderSource::version(const std::string& path) const {
  char text[64];
  return versionText(path, text) ? std::string(text) : std::string();
}

// Compares against a stack buffer, so checking a token builds no string.
bool FolderSource::hasVersion(const std::string& path, const std::string& token) const {
  char text[64];
  return !token.empty() && versionText(path, text) && token == text;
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
    // Bytes read before the error are dropped, so a failed read leaves out empty.
    out.clear();
  }
  return ok;
}

std::unique_ptr<FileStream> FolderSource::openStream(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno != ENOENT)
      ELOG_WARN("files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  struct stat st;
  // fopen can open a folder for reading on some systems, so the kind is checked. Asking the open
  // handle rather than the path makes the answer and the size belong to this very file.
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    ELOG_WARN("files", "cannot read %s: not a file", path.c_str());
    std::fclose(f);
    return nullptr;
  }
  // From here the stream closes f.
  return std::make_unique<FolderStream>(f, static_cast<uint64_t>(st.st_size), path);
}

}  // namespace engine
