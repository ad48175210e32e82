// The text and drawing suites find their default fonts as the library does: among the
// published assets (the system font "DejaVuSans.ttf" and the CJK fallback "yh.ttf"), never in
// the machine's font folders. Fonts a test names by path are opened as named.
#include "engine/files/FileSystem.h"
#include "support/RuntimePerTest.h"

namespace {

const bool kFontsFromAssets = support::atEachTestStart([] {
  engine::FileSystem& files = engine::FileSystem::instance();
  files.setSearchPaths({ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
});

}  // namespace
