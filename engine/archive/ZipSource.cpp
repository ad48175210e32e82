#include "engine/archive/ZipSource.h"

#include <zip.h>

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
}  // namespace

std::shared_ptr<ZipSource> ZipSource::open(const std::string& archivePath) {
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
  zip_int64_t n = zip_get_num_entries(za, 0);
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

bool ZipSource::read(const std::string& path, std::string& out) const {
  out.clear();
  auto it = entries.find(entryFor(path));
  if (it == entries.end()) return false;
  std::lock_guard<std::mutex> g(lock);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    ELOG_WARN(kTag, "%s: no size for %s in the archive", archive.c_str(), it->first.c_str());
    return false;
  }
  zip_file_t* f = zip_fopen_index(za, it->second, 0);
  if (!f) {
    ELOG_WARN(kTag, "%s: cannot open %s: %s", archive.c_str(), it->first.c_str(), zip_strerror(za));
    return false;
  }
  out.resize(static_cast<size_t>(st.size));
  zip_uint64_t have = 0;
  zip_int64_t got = 0;
  while (have < st.size && (got = zip_fread(f, &out[have], st.size - have)) > 0)
    have += static_cast<zip_uint64_t>(got);
  // The checksum is checked at the end of the data: read once more to get there.
  char past;
  bool ok = have == st.size && got >= 0;
  if (ok) {
    got = zip_fread(f, &past, 1);
    ok = got == 0;
  }
  if (!ok)
    ELOG_WARN(kTag, "%s: %s is damaged (%s)", archive.c_str(), it->first.c_str(),
              got < 0 ? zip_file_strerror(f) : "its size is wrong");
  zip_fclose(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace engine
