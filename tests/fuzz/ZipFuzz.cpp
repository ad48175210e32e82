// Archives (an APK is one): the input as a zip file through ZipSource::open, then its entries
// read (at most 256), whole and as streams with a seek back. What an entry reads is never more
// than an entry may hold, a refused read leaves nothing behind, and a stream that reads to its
// end without an error gives what the whole read gave.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/archive/ZipSource.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

std::string dir, file;

void setUp() {
  char tmpl[] = "/tmp/fuzz-zip-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  dir = tmpl;
  file = dir + "/in.zip";
  setLogSink([](LogLevel, const std::string&, const std::string&) {});
  atexit([] { std::remove(file.c_str()), ::rmdir(dir.c_str()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dir.empty()) setUp();
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  auto zip = ZipSource::open(file);
  if (!zip) return 0;
  if (zip->entryCount() > ZipSource::kMaxEntries) std::abort();
  int n = 0;
  for (const std::string& name : zip->names()) {
    if (++n > 256) break;
    std::string bytes;
    bool ok = zip->read(zip->mountPoint() + name, bytes);
    if (bytes.size() > ZipSource::kMaxEntryBytes || (!ok && !bytes.empty())) std::abort();
    (void)zip->isFile(zip->mountPoint() + name);
    auto in = zip->openStream(zip->mountPoint() + name);
    if (!in) continue;
    std::string streamed;
    char piece[4096];
    long got = 0;
    while ((got = in->read(piece, sizeof piece)) > 0) {
      streamed.append(piece, static_cast<size_t>(got));
      if (streamed.size() > ZipSource::kMaxEntryBytes) std::abort();
    }
    if (got == 0 && (!ok || streamed != bytes)) std::abort();
    if (in->seek(in->size() / 3)) (void)in->read(piece, sizeof piece);
  }
  return 0;
}
