#pragma once
// A zip archive (an APK is one) read as a folder: with the archive at /a/b.zip, the entry
// "publish/x.png" is the file /a/b.zip/publish/x.png. Entries are read whole (libzip).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/files/FileSource.h"

typedef struct zip zip_t;

namespace engine {

class ZipSource : public FileSource {
 public:
  // Opens the archive; null (logged with the reason) when it is missing or not a zip.
  static std::shared_ptr<ZipSource> open(const std::string& archivePath);
  ~ZipSource() override;

  bool owns(const std::string& path) const override;
  bool isFile(const std::string& path) const override;
  bool read(const std::string& path, std::string& out) const override;
  std::string describe() const override { return "zip " + archive; }

  // The folder the archive stands for (its path with a '/').
  const std::string& mountPoint() const { return mount; }
  size_t entryCount() const { return entries.size(); }

 private:
  ZipSource() = default;
  // The entry name for a path under the mount point ("" when it is not under it).
  std::string entryFor(const std::string& path) const;

  mutable std::mutex lock;  // libzip reads one entry at a time
  zip_t* za = nullptr;
  std::string archive, mount;
  std::map<std::string, uint64_t> entries;  // file entries by name
};

}  // namespace engine
