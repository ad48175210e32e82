/*
 * Builds read-only font bytes from a mapped file or from a string handed over. Both factories fill
 * the same pointer and length, so a reader need not know which kind it has; the mapped flag alone
 * tells the destructor what to undo. Failures are logged and give null, so a file handed out has
 * at least one byte.
 */
#include "engine/text/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

std::shared_ptr<const FontFile> FontFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ELOG_ERROR("text", "font file unreadable: %s (%s)", path.c_str(), strerror(errno));
    return nullptr;
  }
  struct stat st;
  // A directory can be opened for reading too, and mmap refuses a length of zero.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ELOG_ERROR("text", "font file unreadable or empty: %s", path.c_str());
    ::close(fd);
    return nullptr;
  }
  void* map = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved before close, which may overwrite errno.
  const int mapErr = errno;
  ::close(fd);  // the mapping keeps the file
  if (map == MAP_FAILED) {
    ELOG_ERROR("text", "font file cannot be mapped: %s (%s)", path.c_str(), strerror(mapErr));
    return nullptr;
  }
  std::shared_ptr<FontFile> f(new FontFile());
  f->bytes = static_cast<const unsigned char*>(map);
  f->length = (size_t)st.st_size;
  f->mapped = true;
  f->where = path;
  return f;
}

std::shared_ptr<const FontFile> FontFile::fromBytes(std::string data, const std::string& path) {
  if (data.empty()) {
    ELOG_ERROR("text", "font file unreadable or empty: %s", path.c_str());
    return nullptr;
  }
  std::shared_ptr<FontFile> f(new FontFile());
  f->owned = std::move(data);
  // Taken after the move: a short string keeps its characters inside itself, so their address
  // changes.
  f->bytes = reinterpret_cast<const unsigned char*>(f->owned.data());
  f->length = f->owned.size();
  f->where = path;
  return f;
}

FontFile::~FontFile() {
  if (mapped) munmap(const_cast<unsigned char*>(bytes), length);
}

}  // namespace engine
