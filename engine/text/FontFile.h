#pragma once
// A font file mapped read-only into memory: FreeType reads the glyphs it needs from the
// mapping, so only the pages it touches become resident and nothing is copied. A font with no
// file of its own on the disk (inside an archive) holds its bytes instead.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class FontFile {
 public:
  // Maps the file at path; null (logged) when it is missing, empty or cannot be mapped.
  static std::shared_ptr<const FontFile> open(const std::string& path);
  // Keeps bytes read from elsewhere; path names them in logs.
  static std::shared_ptr<const FontFile> fromBytes(std::string bytes, const std::string& path);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  const unsigned char* data() const { return bytes; }
  size_t size() const { return length; }
  const std::string& path() const { return where; }

 private:
  FontFile() = default;
  const unsigned char* bytes = nullptr;
  size_t length = 0;
  bool mapped = false;
  std::string owned;
  std::string where;
};

}  // namespace engine
