// Runs a fuzz target's entry point once on every file given, or on every file in the folders
// given: the saved crashes and the seeds replayed as a plain test, without libFuzzer.
// "--ext=.plist" (any number of them) keeps, from folders, only files with those endings.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// A target that keeps a stage between inputs tears it down here, before the leak check.
extern "C" __attribute__((weak)) void fuzzTeardown();

namespace {

std::vector<std::string> endings;

bool wanted(const std::string& name) {
  if (endings.empty()) return true;
  for (const auto& e : endings)
    if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
      return true;
  return false;
}

void collect(const std::string& path, std::vector<std::string>& out, bool top) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "corpus: no such file or folder: %s\n", path.c_str());
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (top || wanted(path)) out.push_back(path);
    return;
  }
  DIR* d = ::opendir(path.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& n : names) collect(path + "/" + n, out, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.compare(0, 6, "--ext=") == 0) endings.push_back(a.substr(6));
  }
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).compare(0, 6, "--ext=") != 0) collect(argv[i], files, true);
  if (files.empty()) {
    std::fprintf(stderr, "corpus: no inputs\n");
    return 1;
  }
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "corpus: %s (%zu bytes)\n", f.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  if (fuzzTeardown) fuzzTeardown();
  std::fprintf(stderr, "corpus: %zu inputs ran\n", files.size());
  return 0;
}
