// Plists, XML and binary: the input goes through FileSystem::readPlistData and, as
// "Strings.plist", through the localization loader in English, Chinese and Japanese.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

Runtime* runtime = nullptr;

std::string dir;

void setUp() {
  // The runtime every input runs in, kept for the process.
  runtime = new Runtime();
  char tmpl[] = "/tmp/fuzz-plist-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  dir = tmpl;
  FileSystem::instance().setSearchPaths({dir});
  setLogSink([](LogLevel, const std::string&, const std::string&) {});
  atexit([] { std::remove((dir + "/Strings.plist").c_str()), ::rmdir(dir.c_str()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dir.empty()) setUp();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Value v = FileSystem::readPlistData(bytes, "fuzz.plist");
  (void)v.describe();
  FILE* f = std::fopen((dir + "/Strings.plist").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  QMHelper* helper = QMHelper::getInstance();
  for (const char* lang : {"en", "zh-Hans", "ja"}) {
    Device::setLanguage(lang);
    helper->loadStrings("Strings.plist");
    (void)helper->localizedString("Play");
  }
  AutoreleasePool::instance().drain();
  return 0;
}
