#include "engine/archive/ZipSource.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
const char* kTag = "files";

// "a/./b" and "a//b" name the same entry as "a/b".
std::string normalized(const std::string& path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

uint64_t little(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The most entries any end-of-archive record in the file's tail declares (the zip64 record's
// count where the plain one is full), read before libzip, which makes room for every entry it
// is told of. 0 when there is no such record: libzip then says what is wrong.
uint64_t declaredEntries(const std::string& path, uint64_t fileBytes) {
  const uint64_t kTail = 22 + 0xffff;  // the record and the longest comment
  uint64_t start = fileBytes > kTail ? fileBytes - kTail : 0;
  std::string tail(static_cast<size_t>(fileBytes - start), '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  bool ok = std::fseek(f, static_cast<long>(start), SEEK_SET) == 0 &&
            std::fread(&tail[0], 1, tail.size(), f) == tail.size();
  uint64_t most = 0;
  auto at = [&](size_t i) { return reinterpret_cast<const unsigned char*>(tail.data()) + i; };
  for (size_t i = 0; ok && i + 22 <= tail.size(); ++i) {
    if (std::memcmp(at(i), "PK\5\6", 4) != 0) continue;
    uint64_t n = std::max(little(at(i + 8), 2), little(at(i + 10), 2));
    // A zip64 locator right before it points at the zip64 record.
    if (n == 0xffff && i >= 20 && std::memcmp(at(i - 20), "PK\6\7", 4) == 0) {
      uint64_t where = little(at(i - 20 + 8), 8);
      unsigned char rec[56];
      if (where < fileBytes && std::fseek(f, static_cast<long>(where), SEEK_SET) == 0 &&
          std::fread(rec, 1, sizeof rec, f) == sizeof rec && std::memcmp(rec, "PK\6\6", 4) == 0)
        n = std::max(little(rec + 24, 8), little(rec + 32, 8));
    }
    most = std::max(most, n);
  }
  std::fclose(f);
  return most;
}
}  // namespace

std::shared_ptr<ZipSource> ZipSource::open(const std::string& archivePath) {
  struct stat fst;
  uint64_t fileBytes = ::stat(archivePath.c_str(), &fst) == 0 && S_ISREG(fst.st_mode)
                           ? static_cast<uint64_t>(fst.st_size)
                           : 0;
  uint64_t declared = fileBytes ? declaredEntries(archivePath, fileBytes) : 0;
  if (declared > kMaxEntries) {
    ELOG_ERROR(kTag,
               "the archive %s lists %" PRIu64 " entries, more than the %" PRIu64
               " an archive may hold; not used",
               archivePath.c_str(), declared, kMaxEntries);
    return nullptr;
  }
  int error = 0;
  zip_t* za = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    ELOG_ERROR(kTag, "cannot open the archive %s: %s", archivePath.c_str(),
               zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return nullptr;
  }
  std::shared_ptr<ZipSource> src(new ZipSource());
  src->za = za;
  src->archive = archivePath;
  std::string m = archivePath;
  while (m.size() > 1 && m.back() == '/') m.pop_back();
  src->mount = m + "/";
  src->archiveBytes = fileBytes;
  zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0 || static_cast<uint64_t>(n) > kMaxEntries) {
    ELOG_ERROR(kTag,
               "the archive %s lists %" PRId64 " entries, more than the %" PRIu64
               " an archive may hold; not used",
               archivePath.c_str(), static_cast<int64_t>(n), kMaxEntries);
    return nullptr;
  }
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (!name || !*name) continue;
    std::string s = name;
    if (s.back() == '/') continue;  // a folder entry
    src->entries.emplace(normalized(s), static_cast<uint64_t>(i));
  }
  ELOG(kTag, "archive %s: %zu file(s)", archivePath.c_str(), src->entries.size());
  return src;
}

ZipSource::~ZipSource() {
  if (za) zip_discard(za);
}

bool ZipSource::owns(const std::string& path) const {
  return path.compare(0, mount.size(), mount) == 0 || path + "/" == mount;
}

std::string ZipSource::entryFor(const std::string& path) const {
  if (path.compare(0, mount.size(), mount) != 0) return "";
  return normalized(path.substr(mount.size()));
}

bool ZipSource::isFile(const std::string& path) const {
  std::string e = entryFor(path);
  return !e.empty() && entries.count(e) > 0;
}

std::vector<std::string> ZipSource::names() const {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.first);
  return out;
}

// A stream over one entry. Every libzip call is made under the source's lock (libzip reads one
// entry at a time), so a stream reads on its own thread while others read the archive.
class ZipSource::Stream : public FileStream {
 public:
  Stream(std::shared_ptr<const ZipSource> source, zip_uint64_t entry, std::string entryName,
         uint64_t bytes, bool stored, zip_file_t* file)
      : src(std::move(source)),
        index(entry),
        name(std::move(entryName)),
        total(bytes),
        seekable(stored),
        f(file) {}
  ~Stream() override {
    std::lock_guard<std::mutex> g(src->lock);
    if (f) zip_fclose(f);
  }

  long read(char* buf, size_t n) override {
    std::lock_guard<std::mutex> g(src->lock);
    if (!f) return -1;
    if (n == 0) return 0;
    if (pos == total) {
      // At its declared end: a byte more is damage, and reaching the end checks the checksum.
      char extra = 0;
      const zip_int64_t got = zip_fread(f, &extra, 1);
      if (got == 0) return 0;
      return fail(got < 0 ? zip_file_strerror(f) : "it holds more than its declared size");
    }
    n = static_cast<size_t>(std::min<uint64_t>(n, total - pos));
    size_t have = 0;
    while (have < n) {
      const zip_int64_t got = zip_fread(f, buf + have, n - have);
      if (got < 0) return fail(zip_file_strerror(f));
      if (got == 0) return fail("it holds less than its declared size");
      have += static_cast<size_t>(got);
    }
    pos += have;
    return static_cast<long>(have);
  }

  bool seek(uint64_t offset) override {
    std::lock_guard<std::mutex> g(src->lock);
    if (!f || offset > total) return false;
    if (offset == pos) return true;
    if (seekable && zip_fseek(f, static_cast<zip_int64_t>(offset), SEEK_SET) == 0) {
      pos = offset;
      return true;
    }
    // Deflated data (or a seek libzip refused, which stays on the file): from the start again,
    // reading up to the place.
    if (seekable || offset < pos) {
      zip_fclose(f);
      f = zip_fopen_index(src->za, index, 0);
      pos = 0;
      seekable = false;
      if (!f) {
        fail(zip_strerror(src->za));
        return false;
      }
    }
    char skip[16384];
    while (pos < offset) {
      const zip_int64_t got =
          zip_fread(f, skip, static_cast<size_t>(std::min<uint64_t>(sizeof skip, offset - pos)));
      if (got <= 0) {
        fail(got < 0 ? zip_file_strerror(f) : "it holds less than its declared size");
        return false;
      }
      pos += static_cast<uint64_t>(got);
    }
    return true;
  }

  uint64_t tell() const override { return pos; }
  uint64_t size() const override { return total; }

 private:
  // Logs the damage once; the stream reads nothing more.
  long fail(const char* why) {
    ELOG_WARN(kTag, "%s: %s is damaged (%s)", src->archive.c_str(), name.c_str(), why);
    if (f) zip_fclose(f);
    f = nullptr;
    return -1;
  }

  std::shared_ptr<const ZipSource> src;
  zip_uint64_t index;
  std::string name;
  uint64_t total, pos = 0;
  bool seekable;
  zip_file_t* f;
};

std::unique_ptr<FileStream> ZipSource::openStream(const std::string& path) const {
  auto it = entries.find(entryFor(path));
  if (it == entries.end()) return nullptr;
  std::lock_guard<std::mutex> g(lock);
  uint64_t size = 0;
  if (!checkedSize(it->second, it->first.c_str(), size)) return nullptr;
  zip_stat_t st;
  zip_stat_init(&st);
  const bool stored = zip_stat_index(za, it->second, 0, &st) == 0 &&
                      (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
  zip_file_t* f = zip_fopen_index(za, it->second, 0);
  if (!f) {
    ELOG_WARN(kTag, "%s: cannot open %s: %s", archive.c_str(), it->first.c_str(), zip_strerror(za));
    return nullptr;
  }
  return std::make_unique<Stream>(shared_from_this(), it->second, it->first, size, stored, f);
}

bool ZipSource::checkedSize(uint64_t index, const char* name, uint64_t& size) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    ELOG_WARN(kTag, "%s: no size for %s in the archive", archive.c_str(), name);
    return false;
  }
  if (st.size > kMaxEntryBytes) {
    ELOG_ERROR(kTag,
               "%s: %s says it is %" PRIu64 " bytes, more than the %" PRIu64
               " an entry may hold; not read",
               archive.c_str(), name, static_cast<uint64_t>(st.size), kMaxEntryBytes);
    return false;
  }
  // Its data lies in the archive: it cannot be more than the archive (stored, the data is the
  // entry itself).
  uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE)
    packed = std::max<uint64_t>(packed, st.size);
  if (packed > archiveBytes) {
    ELOG_ERROR(kTag,
               "%s: %s says it takes %" PRIu64 " bytes of an archive of %" PRIu64 "; not read",
               archive.c_str(), name, packed, archiveBytes);
    return false;
  }
  size = st.size;
  return true;
}

bool ZipSource::read(const std::string& path, std::string& out) const {
  out.clear();
  auto it = entries.find(entryFor(path));
  if (it == entries.end()) return false;
  const char* name = it->first.c_str();
  std::lock_guard<std::mutex> g(lock);
  uint64_t size = 0;
  if (!checkedSize(it->second, name, size)) return false;
  zip_file_t* f = zip_fopen_index(za, it->second, 0);
  if (!f) {
    ELOG_WARN(kTag, "%s: cannot open %s: %s", archive.c_str(), name, zip_strerror(za));
    return false;
  }
  // In chunks, asking each time for one byte more than is left: more data than declared shows
  // at once, and the checksum is checked once the end is reached.
  const uint64_t kChunk = 64 * 1024;
  const uint64_t want = size;
  out.reserve(static_cast<size_t>(std::min(want, 16 * kChunk)));
  char chunk[kChunk];
  uint64_t have = 0;
  zip_int64_t got = 0;
  const char* wrong = nullptr;
  while (true) {
    got = zip_fread(f, chunk, std::min(kChunk, want - have + 1));
    if (got <= 0) break;
    if (have + static_cast<uint64_t>(got) > want) {
      wrong = "it holds more than its declared size";
      break;
    }
    out.append(chunk, static_cast<size_t>(got));
    have += static_cast<uint64_t>(got);
  }
  if (!wrong && got < 0) wrong = zip_file_strerror(f);
  if (!wrong && have != want) wrong = "it holds less than its declared size";
  if (wrong) ELOG_WARN(kTag, "%s: %s is damaged (%s)", archive.c_str(), name, wrong);
  zip_fclose(f);
  if (wrong) {
    out.clear();
    out.shrink_to_fit();
  }
  return !wrong;
}

}  // namespace engine
