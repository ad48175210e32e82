#pragma once
// A zip archive (an APK is one) read as a folder: with the archive at /a/b.zip, the entry
// "publish/x.png" is the file /a/b.zip/publish/x.png. Entries are read whole, or piece by piece
// through a stream (libzip).
//
// The archive is outside input (an APK can be anything), so nothing it declares is trusted: an
// archive listing more than kMaxEntries entries is not opened, and an entry is read only when
// its declared size is at most kMaxEntryBytes and its compressed data fits in the archive. It is
// read in chunks, checked against its declared size as it comes, so memory follows the bytes
// really there. A stream checks the same as it reads. Each refusal is logged with the archive,
// the entry and the limit.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/FileSource.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace engine {

class ZipSource : public FileSource, public std::enable_shared_from_this<ZipSource> {
 public:
  // An APK of ours holds a few thousand files at most.
  static constexpr uint64_t kMaxEntries = 16384;
  // The largest real asset is a 5 MB font; a full 2048 x 2048 sheet is under 16 MB.
  static constexpr uint64_t kMaxEntryBytes = 32u << 20;

  // Opens the archive; null (logged with the reason) when it is missing or not a zip.
  static std::shared_ptr<ZipSource> open(const std::string& archivePath);
  ~ZipSource() override;

  bool owns(const std::string& path) const override;
  bool isFile(const std::string& path) const override;
  bool read(const std::string& path, std::string& out) const override;
  // Keeps the archive open while the stream lives.
  std::unique_ptr<FileStream> openStream(const std::string& path) const override;
  std::string describe() const override { return "zip " + archive; }

  // The folder the archive stands for (its path with a '/').
  const std::string& mountPoint() const { return mount; }
  size_t entryCount() const { return entries.size(); }
  // The file entries' names (normalized), in order.
  std::vector<std::string> names() const;

 private:
  ZipSource() = default;
  class Stream;
  // The entry's declared size, under lock, once its size and place are checked against the
  // limits (a refusal is logged); false when it is not to be read.
  bool checkedSize(uint64_t index, const char* name, uint64_t& size) const;
  // The entry name for a path under the mount point ("" when it is not under it).
  std::string entryFor(const std::string& path) const;

  mutable std::mutex lock;  // libzip reads one entry at a time
  zip_t* za = nullptr;
  std::string archive, mount;
  uint64_t archiveBytes = 0;
  std::map<std::string, uint64_t> entries;  // file entries by name
};

}  // namespace engine
