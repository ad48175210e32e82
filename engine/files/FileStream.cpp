/*
 * Serves bytes held in memory as a stream, and gives sources a default openStream that reads the
 * whole file into one.
 */
#include "engine/files/FileStream.h"

#include <algorithm>
#include <cstring>

#include "engine/files/FileSource.h"

namespace engine {

long MemoryStream::read(char* buf, size_t n) {
  // pos never passes the data's size, so the subtraction cannot wrap; at the end it gives 0.
  n = std::min(n, data.size() - pos);
  std::memcpy(buf, data.data() + pos, n);
  pos += n;
  return static_cast<long>(n);
}

bool MemoryStream::seek(uint64_t offset) {
  if (offset > data.size()) return false;
  pos = static_cast<size_t>(offset);
  return true;
}

std::unique_ptr<FileStream> FileSource::openStream(const std::string& path) const {
  std::string bytes;
  if (!read(path, bytes)) return nullptr;
  return std::make_unique<MemoryStream>(std::move(bytes));
}

}  // namespace engine
