#pragma once
// Files on the disk, paths as the C library takes them.
#include "engine/files/FileSource.h"

namespace engine {

class FolderSource : public FileSource {
 public:
  bool owns(const std::string&) const override { return true; }
  bool isFile(const std::string& path) const override;
  bool read(const std::string& path, std::string& out) const override;
  std::unique_ptr<FileStream> openStream(const std::string& path) const override;
  std::string version(const std::string& path) const override;
  bool hasVersion(const std::string& path, const std::string& token) const override;
  std::string describe() const override { return "folders"; }
};

}  // namespace engine
