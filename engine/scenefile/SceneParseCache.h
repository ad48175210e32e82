#pragma once
// Every scene file parsed, by the path it was read from, with the version and the bytes it was
// parsed from (SceneReader reuses a parse while its file stays as it was); the runtime's.
#include <map>
#include <memory>
#include <string>

namespace engine {

class SceneDocument;

class SceneParseCache {
 public:
  SceneParseCache();
  ~SceneParseCache();
  SceneParseCache(const SceneParseCache&) = delete;
  SceneParseCache& operator=(const SceneParseCache&) = delete;

  struct Entry {
    std::string version;  // "": read the file again and compare its bytes
    std::string bytes;
    std::shared_ptr<const SceneDocument> doc;
  };
  std::map<std::string, Entry> files;
  std::string path;  // the lookup's, kept so that a known file's costs no string
};

}  // namespace engine
