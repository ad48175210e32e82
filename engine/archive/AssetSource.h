#pragma once
// Where a host's assets come from: a folder, or an archive read in place (a zip; on a device the
// APK). Kept apart from the file system so that only hosts that read archives bring in libzip.
#include <string>

namespace engine {

class AssetSource {
 public:
  // A folder, or an archive ("x.zip", "x.apk", or "x.apk!/assets" for a folder inside it),
  // which is mounted in the file system. The file system's root becomes that folder. False
  // (logged) when it cannot be used; nothing changes then.
  static bool use(const std::string& source);
};

}  // namespace engine
